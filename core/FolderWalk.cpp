// SPDX-License-Identifier: MIT
#include "core/FolderWalk.h"

#include "core/Collation.h"
#include "core/PathCodec.h"
#include "core/PosixFile.h"
#include "core/Prompts.h"
#include "resources/Strings.h"

#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

CNamePatterns::CNamePatterns(const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (pattern == u"*" || pattern == u"*.*") {
            m_All = true;
        } else if (pattern.startsWith(u"*.") && !pattern.mid(1).contains(u'*') && !pattern.contains(u'?') &&
                   !pattern.contains(u'[')) {
            m_Suffixes.append(pattern.mid(1));
        } else {
            m_Others.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                               QRegularExpression::CaseInsensitiveOption));
        }
    }
}

CNamePatterns CNamePatterns::PageTypes()
{
    QStringList patterns;
    for (const Prompt::FileType& type : Prompt::ParseFileTypes(Str::AddFileTypes)) {
        if (!type.patterns.contains(QStringLiteral("*.*")))
            patterns += type.patterns;
    }
    return CNamePatterns(patterns);
}

bool CNamePatterns::Matches(QStringView name) const
{
    if (m_All)
        return true;
    for (const QString& suffix : m_Suffixes) {
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    if (m_Others.isEmpty())
        return false;
    const QString text = name.toString();
    return std::any_of(m_Others.begin(), m_Others.end(),
                       [&text](const QRegularExpression& re) { return re.match(text).hasMatch(); });
}

namespace {

using Found = std::function<bool(const CFoundPath&)>;

// The name of a folder entry as a path component. Every name of the walk passes here, so
// that a name is never turned into one that leads to another file: the codec carries every
// byte, UTF-8 or not (false would refuse the name).
bool DecodeEntryName(const QByteArray& raw, QString& name)
{
    name = DecodePath(raw);
    return true;
}

struct CEntry
{
    QString name;
    QByteArray raw;
    bool folder = false;
    bool link = false;
    CFoundPath::Skip skip = CFoundPath::Skip::None;
};

// True when the resolved path is the folder or lies below it (both resolved).
bool IsWithin(const QByteArray& real, const QByteArray& folder)
{
    if (real.isEmpty() || folder.isEmpty())
        return false;
    if (folder == "/")
        return real.startsWith('/');
    return real.startsWith(folder) && (real.size() == folder.size() || real.at(folder.size()) == '/');
}

// A path, and the bytes the system knows it by: built side by side, never converted back.
struct CPlace
{
    QString path;
    QByteArray native;

    CPlace Child(const CEntry& entry) const
    {
        const bool root = path.endsWith(u'/');
        return {root ? path + entry.name : path + u'/' + entry.name,
                root ? native + entry.raw : native + '/' + entry.raw};
    }
};

// What an entry is, following links: a folder, a plain file (or a link that leads nowhere,
// so that its error shows), or neither (pipes, devices, sockets are passed over).
enum class EntryType
{
    Folder,
    File,
    Other
};

EntryType TypeOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryType::Folder;
    return S_ISREG(mode) ? EntryType::File : EntryType::Other;
}

class CWalker
{
public:
    CWalker(const CWalkRules& rules, const Found& found) : m_Rules(rules), m_Found(found) {}

    bool WalkRoot(const QString& root);

private:
    struct CFrame
    {
        CPlace place;
        QList<CEntry> entries;
        qsizetype next = 0;
    };

    bool Report(CFoundPath::Kind kind, const QString& path, int error = 0,
                CFoundPath::Skip skip = CFoundPath::Skip::None)
    {
        return m_Found({kind, path, error, skip});
    }
    EntryType TypeOf(const dirent& entry, const CPlace& folder, CEntry& item) const;
    // Reads a folder's entries in the tree's order onto the stack; false when the walk stops.
    // A folder that was no link when listed is opened only as one that still is none.
    bool Enter(const CPlace& place, bool followLink = true);
    bool Step(CFrame& frame);

    const CWalkRules& m_Rules;
    const Found& m_Found;
    std::set<std::pair<dev_t, ino_t>> m_Visited;
    QList<CFrame> m_Stack;
    QByteArray m_RootReal; // the root folder, every link followed
    dev_t m_RootDevice = 0;
};

EntryType CWalker::TypeOf(const dirent& entry, const CPlace& folder, CEntry& item) const
{
    switch (entry.d_type) {
    case DT_DIR:
        return EntryType::Folder;
    case DT_REG:
        return EntryType::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryType::Other;
    }
    const QByteArray native = folder.Child(item).native;
    struct stat status;
    if (entry.d_type == DT_UNKNOWN) {
        if (::lstat(native.constData(), &status) != 0)
            return EntryType::File; // gone since the listing: its error shows when it is read
        if (!S_ISLNK(status.st_mode))
            return TypeOfMode(status.st_mode);
    }
    item.link = true;
    if (::stat(native.constData(), &status) != 0)
        return EntryType::File;
    const EntryType type = TypeOfMode(status.st_mode);
    if (type != EntryType::Other && !m_Rules.followLinksOut &&
        !IsWithin(PosixFile::RealPath(native), m_RootReal))
        item.skip = CFoundPath::Skip::LinkOutside;
    return type;
}

bool CWalker::WalkRoot(const QString& root)
{
    QString path = root;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    bool encodable = false;
    const CPlace place{path, EncodePath(path, &encodable)};
    if (!encodable)
        return Report(CFoundPath::Kind::Missing, path, EILSEQ); // names no file
    struct stat status;
    if (::stat(place.native.constData(), &status) != 0)
        return Report(CFoundPath::Kind::Missing, path, errno);
    if (!S_ISDIR(status.st_mode))
        return Report(CFoundPath::Kind::File, path);
    // The root as named, links and all, is the folder the walk keeps to.
    m_RootReal = PosixFile::RealPath(place.native);
    m_RootDevice = status.st_dev;
    if (!Enter(place))
        return false;
    while (!m_Stack.isEmpty()) {
        if (!Step(m_Stack.last()))
            return false;
    }
    return true;
}

bool CWalker::Enter(const CPlace& place, bool followLink)
{
    const int fd = ::open(place.native.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return Report(CFoundPath::Kind::FolderError, place.path, error);
    }
    struct stat status;
    if (::fstat(::dirfd(dir), &status) != 0) {
        ::closedir(dir);
        return Report(CFoundPath::Kind::FolderError, place.path, errno);
    }
    if (status.st_dev != m_RootDevice && !m_Rules.crossFileSystems) {
        ::closedir(dir);
        return Report(CFoundPath::Kind::Skipped, place.path, 0, CFoundPath::Skip::OtherFileSystem);
    }
    if (!m_Visited.insert({status.st_dev, status.st_ino}).second) {
        ::closedir(dir); // seen before: a link back up, or a second way to the same folder
        return true;
    }
    CFrame frame{place, {}, 0};
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno != 0)
                error = errno;
            break;
        }
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        CEntry item{{}, raw};
        if (!DecodeEntryName(raw, item.name)) {
            error = EILSEQ;
            continue;
        }
        const EntryType type = TypeOf(*entry, frame.place, item);
        if (type == EntryType::Other)
            continue;
        item.folder = type == EntryType::Folder;
        frame.entries.append(std::move(item));
    }
    ::closedir(dir);
    std::sort(frame.entries.begin(), frame.entries.end(),
              [](const CEntry& a, const CEntry& b) { return NameLess(a.name, b.name); });
    // What could be read is still walked; the folder's error says what could not.
    if (!Report(error ? CFoundPath::Kind::FolderError : CFoundPath::Kind::Folder, place.path, error))
        return false;
    m_Stack.append(std::move(frame));
    return true;
}

bool CWalker::Step(CFrame& frame)
{
    if (frame.next >= frame.entries.size()) {
        m_Stack.removeLast();
        return true;
    }
    const CEntry entry = frame.entries[frame.next++];
    const CPlace child = frame.place.Child(entry);
    if (entry.folder) {
        if (m_Rules.enterFolder && !m_Rules.enterFolder(child.path))
            return true;
        if (entry.skip != CFoundPath::Skip::None)
            return Report(CFoundPath::Kind::Skipped, child.path, 0, entry.skip);
        return Enter(child, entry.link); // may grow the stack: `frame` is not used after this
    }
    if (m_Rules.takeFile && !m_Rules.takeFile(child.path, entry.name))
        return true;
    if (entry.skip != CFoundPath::Skip::None)
        return Report(CFoundPath::Kind::Skipped, child.path, 0, entry.skip);
    return Report(CFoundPath::Kind::File, child.path);
}

} // namespace

bool WalkPaths(const QStringList& roots, const CWalkRules& rules, const Found& found)
{
    CWalker walker(rules, found);
    for (const QString& root : roots) {
        if (!walker.WalkRoot(root))
            return false;
    }
    return true;
}

std::optional<QString> LocalPathOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // The encoded form keeps the name's bytes; the decoded one has already lost those that
    // are not UTF-8.
    const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return raw.isEmpty() ? std::nullopt : PathOfBytes(raw);
}

std::optional<QString> PathOfBytes(const QByteArray& bytes)
{
    QString path;
    if (!DecodeEntryName(bytes, path))
        return std::nullopt;
    return path;
}

QString AbsoluteRoot(const QString& path)
{
    // By bytes, through the codec: the working folder's name need not be UTF-8 either.
    QString absolute = path;
    if (!path.startsWith(u'/')) {
        char folder[PATH_MAX];
        if (::getcwd(folder, sizeof folder) == nullptr)
            return path;
        absolute = DecodePath(QByteArrayView(folder, qsizetype(std::strlen(folder)))) + u'/' + path;
    }
    const QStringList names = absolute.split(u'/');
    if (!names.contains(QStringLiteral(".")) && !names.contains(QStringLiteral("..")))
        return absolute;
    bool encodable = false;
    const QByteArray native = EncodePath(absolute, &encodable);
    char resolved[PATH_MAX];
    if (!encodable || ::realpath(native.constData(), resolved) == nullptr)
        return absolute;
    return DecodePath(QByteArrayView(resolved, qsizetype(std::strlen(resolved))));
}

QString CleanPath(const QString& path)
{
    QStringList names = path.split(u'/');
    names.removeIf([](const QString& name) { return name.isEmpty() || name == u"."; });
    return (path.startsWith(u'/') ? QStringLiteral("/") : QString()) + names.join(u'/');
}

QString CleanAbsolutePath(const QString& path)
{
    return CleanPath(AbsoluteRoot(path));
}

bool LeadsInto(const QString& path, const QString& folder)
{
    bool pathOk = false, folderOk = false;
    const QByteArray native = EncodePath(path, &pathOk);
    const QByteArray root = EncodePath(folder, &folderOk);
    return pathOk && folderOk && IsWithin(PosixFile::RealPath(native), PosixFile::RealPath(root));
}
