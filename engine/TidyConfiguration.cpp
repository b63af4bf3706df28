// SPDX-License-Identifier: MIT
#include "engine/TidyConfiguration.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/TextDigest.h"
#include "engine/ConfigText.h"
#include "engine/TidyRun.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <vector>

namespace {

// What tells a changed file from the one read: any write changes the change time, to
// the nanosecond, and a file put in its place has another inode.
struct CFileIdentity
{
    QString name;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static CFileIdentity Of(const QString& name)
    {
        CFileIdentity id;
        id.name = name;
        struct stat status;
        if (!name.isEmpty() && ::stat(EncodePath(name).constData(), &status) == 0) {
            id.exists = true;
            id.device = status.st_dev;
            id.inode = status.st_ino;
            id.size = status.st_size;
            id.modified = status.st_mtim;
            id.changed = status.st_ctim;
        }
        return id;
    }

    bool operator==(const CFileIdentity& other) const
    {
        return name == other.name && exists == other.exists && device == other.device &&
               inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The options libtidy keeps lists of beside their values.
bool IsListOption(TidyOptionId option)
{
    switch (option) {
    case TidyMuteReports:
    case TidyPriorityAttributes:
    case TidyInlineTags:
    case TidyBlockTags:
    case TidyEmptyTags:
    case TidyPreTags:
    case TidyCustomTags:
        return true;
    default:
        return false;
    }
}

// The text libtidy is given (LoadConfiguration leaves out the entries it would crash on):
// with the profile's two options added where the text names neither.
QByteArray LoadedText(const CRunConfiguration& configuration)
{
    QByteArray text = configuration.text.value_or(QByteArray());
    if (!configuration.htmlProfile)
        return text;
    const CConfigText kept(text);
    QByteArray profile;
    if (!kept.Names(TidyBlockTags))
        profile += "new-blocklevel-tags: search\n";
    if (!kept.Names(TidyUseCustomTags))
        profile += "custom-tags: blocklevel\n";
    if (!profile.isEmpty() && !text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
        text += '\n';
    return text + profile;
}

// Each line of the list options' entries as "name: value" in plain words (letters,
// digits and - _ : , . and spaces: tag names, message keys, attribute names), no line
// continued on the next: what libtidy's parser of the value reads exactly as its loader
// of the file does. False (and values empty) for any other text.
bool PlainEntries(const QByteArray& entries, std::vector<std::pair<TidyOptionId, QByteArray>>& values)
{
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == ':' || c == ',' || c == '.' || c == ' ';
    };
    for (const QByteArray& line : entries.split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
        while (value.startsWith(' '))
            value.remove(0, 1);
        const TidyOptionId option = name.isEmpty() ? N_TIDY_OPTIONS : tidyOptGetIdForName(name.constData());
        if (option == N_TIDY_OPTIONS || name != tidyOptGetName(tidyGetOption(nullptr, option)) ||
            value.isEmpty() || !std::all_of(line.begin(), line.end(), plain)) {
            values.clear();
            return false;
        }
        values.emplace_back(option, value);
    }
    return !values.empty();
}

Bool TIDY_CALL Unheard(TidyMessage)
{
    return no;
}

struct CCachedConfiguration
{
    QByteArray identity;
    std::unique_ptr<CTidyConfiguration> configuration;
};

// The last few configurations loaded: the window's runs with the profile and its tab size
// without it should not load them in turns. Per thread, so that they are released on the
// Tidy thread when that thread ends.
constexpr size_t kCachedConfigurations = 3;
thread_local std::vector<CCachedConfiguration> t_Loaded;

struct CCachedFile
{
    CFileIdentity identity;
    CRunConfiguration configuration;
};
thread_local std::optional<CCachedFile> t_File;

} // namespace

CRunConfiguration CRunConfiguration::Read(const QString& fileName, bool htmlProfile)
{
    CRunConfiguration configuration;
    configuration.fileName = fileName;
    configuration.htmlProfile = htmlProfile;
    if (!fileName.isEmpty() && CheckRegularFile(fileName) == 0) {
        CFileReadResult file = ReadWholeFile(fileName);
        if (file.ok)
            configuration.text = std::move(file.bytes);
    }
    return configuration;
}

QByteArray CRunConfiguration::Identity() const
{
    return QByteArray(text ? "T" : "N") + (htmlProfile ? 'P' : '-') + TextDigest(text.value_or(QByteArray()));
}

CTidyConfiguration::CTidyConfiguration(const CRunConfiguration& configuration)
    : m_Loaded(LoadedText(configuration))
{
    if (m_Loaded.isEmpty())
        return;
    LoadConfigurationText(m_Options.Get(), m_Loaded, &m_Messages);
    ConfineToBuffers(m_Options.Get());
    const QByteArray lists = CConfigText(m_Loaded).EntriesFor(IsListOption);
    if (lists.isEmpty() || PlainEntries(lists, m_ListValues))
        return;
    m_Lists = std::make_unique<CNamelessTextFile>(lists);
    if (!m_Lists->IsOpen())
        m_Lists.reset();
}

void CTidyConfiguration::ApplyTo(TidyDoc doc, bool xmlFile) const
{
    tidyOptCopyConfig(doc, xmlFile ? XmlPrototype() : m_Options.Get());
    if (!m_ListValues.empty()) {
        // What libtidy says of them it said when the configuration was read: heard once.
        tidySetMessageCallback(doc, &Unheard);
        for (const auto& [option, value] : m_ListValues)
            tidyOptParseValue(doc, tidyOptGetName(tidyGetOption(doc, option)), value.constData());
        tidySetMessageCallback(doc, nullptr);
    } else if (m_Lists) {
        LoadConfiguration(doc, m_Lists->Name());
    }
}

int CTidyConfiguration::TabSize() const
{
    const ulong tabSize = tidyOptGetInt(m_Options.Get(), TidyTabSize);
    return tabSize < 1 ? 1 : int(qMin<ulong>(tabSize, INT_MAX));
}

// Made once: the options with input-xml on, which the copy into each run's document then
// makes consistent as a configuration saying so would (XML output and the like). "input-xml:
// no" reads the same as no word about it, so a text that names the option at all is read
// again over input-xml already on: only "no" turns it off.
TidyDoc CTidyConfiguration::XmlPrototype() const
{
    if (!m_XmlKnown) {
        m_XmlKnown = true;
        bool saysNo = false;
        if (CConfigText(m_Loaded).Names(TidyXmlTags)) {
            CTidyDocument probe;
            tidyOptSetBool(probe.Get(), TidyXmlTags, yes);
            LoadConfigurationText(probe.Get(), m_Loaded);
            saysNo = !tidyOptGetBool(probe.Get(), TidyXmlTags);
        }
        if (!tidyOptGetBool(m_Options.Get(), TidyXmlTags) && !saysNo) {
            m_XmlOptions = std::make_unique<CTidyDocument>();
            tidyOptCopyConfig(m_XmlOptions->Get(), m_Options.Get());
            tidyOptSetBool(m_XmlOptions->Get(), TidyXmlTags, yes);
        }
    }
    return m_XmlOptions ? m_XmlOptions->Get() : m_Options.Get();
}

const CTidyConfiguration& ConfigurationFor(const CRunConfiguration& configuration)
{
    const QByteArray identity = configuration.Identity();
    const auto found = std::find_if(t_Loaded.begin(), t_Loaded.end(),
                                    [&](const CCachedConfiguration& c) { return c.identity == identity; });
    if (found != t_Loaded.end()) {
        std::rotate(t_Loaded.begin(), found, found + 1); // the latest first
        return *t_Loaded.front().configuration;
    }
    if (t_Loaded.size() >= kCachedConfigurations)
        t_Loaded.pop_back(); // the oldest goes first: it may be large
    t_Loaded.insert(t_Loaded.begin(), {identity, std::make_unique<CTidyConfiguration>(configuration)});
    return *t_Loaded.front().configuration;
}

const CRunConfiguration& CurrentRunConfiguration(const QString& fileName, bool htmlProfile)
{
    CFileIdentity identity = CFileIdentity::Of(fileName);
    if (!t_File || !(t_File->identity == identity) || t_File->configuration.htmlProfile != htmlProfile)
        t_File = CCachedFile{std::move(identity), CRunConfiguration::Read(fileName, htmlProfile)};
    return t_File->configuration;
}

const CTidyConfiguration& CurrentConfiguration(const QString& fileName, bool htmlProfile)
{
    return ConfigurationFor(CurrentRunConfiguration(fileName, htmlProfile));
}

bool IsXmlFileName(const QString& fileName)
{
    static const QStringList kSuffixes = {QStringLiteral("xml"),  QStringLiteral("xsl"),
                                          QStringLiteral("xslt"), QStringLiteral("svg"),
                                          QStringLiteral("rss"),  QStringLiteral("atom")};
    return kSuffixes.contains(SuffixOf(fileName), Qt::CaseInsensitive);
}
