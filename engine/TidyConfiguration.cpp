#include "engine/TidyConfiguration.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "engine/ConfigText.h"
#include "engine/TidyRun.h"

#include <climits>
#include <sys/stat.h>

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

struct CCachedConfiguration
{
    CFileIdentity identity;
    std::unique_ptr<CTidyConfiguration> configuration;
};

// Per thread, so that it is released on the Tidy thread when that thread ends.
thread_local CCachedConfiguration t_Cache;

} // namespace

CTidyConfiguration::CTidyConfiguration(const QString& fileName) : m_FileName(fileName)
{
    if (fileName.isEmpty())
        return;
    LoadConfiguration(m_Options.Get(), fileName, &m_Messages);
    ConfineToBuffers(m_Options.Get());
    const CFileReadResult file =
        CheckRegularFile(fileName) == 0 ? ReadWholeFile(fileName) : CFileReadResult();
    const QByteArray lists = CConfigText(file.bytes).EntriesFor({TidyMuteReports, TidyPriorityAttributes});
    if (lists.isEmpty())
        return;
    m_Lists = std::make_unique<QTemporaryFile>();
    if (!m_Lists->open() || m_Lists->write(lists) != lists.size() || !m_Lists->flush())
        m_Lists.reset();
}

void CTidyConfiguration::ApplyTo(TidyDoc doc, bool xmlFile) const
{
    tidyOptCopyConfig(doc, xmlFile ? XmlPrototype() : m_Options.Get());
    if (m_Lists)
        LoadConfiguration(doc, m_Lists->fileName());
}

int CTidyConfiguration::TabSize() const
{
    const ulong tabSize = tidyOptGetInt(m_Options.Get(), TidyTabSize);
    return tabSize < 1 ? 1 : int(qMin<ulong>(tabSize, INT_MAX));
}

// Made once: the options with input-xml on, which the copy into each run's document then
// makes consistent as a configuration saying so would (XML output and the like).
TidyDoc CTidyConfiguration::XmlPrototype() const
{
    if (!m_XmlKnown) {
        m_XmlKnown = true;
        if (!tidyOptGetBool(m_Options.Get(), TidyXmlTags) && !SaysNotXml()) {
            m_XmlOptions = std::make_unique<CTidyDocument>();
            tidyOptCopyConfig(m_XmlOptions->Get(), m_Options.Get());
            tidyOptSetBool(m_XmlOptions->Get(), TidyXmlTags, yes);
        }
    }
    return m_XmlOptions ? m_XmlOptions->Get() : m_Options.Get();
}

// "input-xml: no" reads the same as no word about it, so a file that names the option at
// all is read again over input-xml already on: only "no" turns it off.
bool CTidyConfiguration::SaysNotXml() const
{
    if (m_FileName.isEmpty())
        return false;
    const CFileReadResult file = ReadWholeFile(m_FileName);
    if (!file.ok || !file.bytes.toLower().contains("input-xml"))
        return false;
    CTidyDocument probe;
    tidyOptSetBool(probe.Get(), TidyXmlTags, yes);
    LoadConfiguration(probe.Get(), m_FileName);
    return !tidyOptGetBool(probe.Get(), TidyXmlTags);
}

const CTidyConfiguration& CurrentConfiguration(const QString& fileName)
{
    CFileIdentity identity = CFileIdentity::Of(fileName);
    if (!t_Cache.configuration || !(t_Cache.identity == identity)) {
        t_Cache.configuration.reset(); // the old one goes first: it may be large
        t_Cache.configuration = std::make_unique<CTidyConfiguration>(fileName);
        t_Cache.identity = std::move(identity);
    }
    return *t_Cache.configuration;
}

bool IsXmlFileName(const QString& fileName)
{
    static const QStringList kSuffixes = {QStringLiteral("xml"),  QStringLiteral("xsl"),
                                          QStringLiteral("xslt"), QStringLiteral("svg"),
                                          QStringLiteral("rss"),  QStringLiteral("atom")};
    return kSuffixes.contains(SuffixOf(fileName), Qt::CaseInsensitive);
}
