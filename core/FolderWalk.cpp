#include "core/FolderWalk.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// The byte names of a folder and the system's path for one of them. Kept in one place so
// that the walk carries names the way the rest of the program does.
QString DecodeName(const QByteArray& bytes)
{
    return QFile::decodeName(bytes);
}

QByteArray EncodeName(const QString& path)
{
    return QFile::encodeName(path);
}

QString GlobToRegex(const QString& glob)
{
    QString regex;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob.at(i);
        if (c == u'*' && i + 1 < glob.size() && glob.at(i + 1) == u'*') {
            const bool slash = i + 2 < glob.size() && glob.at(i + 2) == u'/';
            regex += slash ? QStringLiteral("(?:.*/)?") : QStringLiteral(".*");
            i += slash ? 2 : 1;
        } else if (c == u'*') {
            regex += QStringLiteral("[^/]*");
        } else if (c == u'?') {
            regex += QStringLiteral("[^/]");
        } else if (c == u'[') {
            const qsizetype close = glob.indexOf(u']', i + 2);
            if (close < 0) {
                regex += QStringLiteral("\\[");
                continue;
            }
            QString set = glob.mid(i + 1, close - i - 1);
            if (set.startsWith(u'!'))
                set[0] = u'^';
            regex += u'[' + set.replace(QStringLiteral("\\"), QStringLiteral("\\\\")) + u']';
            i = close;
        } else {
            regex += QRegularExpression::escape(c);
        }
    }
    return QRegularExpression::anchoredPattern(regex);
}

struct CGlob
{
    QRegularExpression regex;
    bool wholePath = false; // holds a "/": matched against the relative path, else the name
};

QList<CGlob> CompileGlobs(const QStringList& globs, bool ignoreCase)
{
    QList<CGlob> compiled;
    for (const QString& glob : globs) {
        QRegularExpression regex(GlobToRegex(glob));
        if (ignoreCase)
            regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
        compiled.append({regex, glob.contains(u'/')});
    }
    return compiled;
}

bool MatchesAny(const QList<CGlob>& globs, const QString& relative)
{
    const QString name = relative.mid(relative.lastIndexOf(u'/') + 1);
    return std::any_of(globs.begin(), globs.end(), [&](const CGlob& glob) {
        return glob.regex.match(glob.wholePath ? relative : name).hasMatch();
    });
}

class CWalk
{
public:
    CWalk(const QString& folder, const CFolderWalkRules& rules)
        : m_Folder(folder), m_Take(CompileGlobs(rules.include.isEmpty() ? rules.namePatterns : rules.include,
                                                rules.include.isEmpty())),
          m_Exclude(CompileGlobs(rules.exclude, false))
    {
    }

    QList<CFolderWalkEntry> Run()
    {
        Visit(QString());
        return std::move(m_Found);
    }

private:
    QString PathOf(const QString& relative) const
    {
        if (relative.isEmpty())
            return m_Folder;
        return m_Folder.endsWith(u'/') ? m_Folder + relative : m_Folder + u'/' + relative;
    }

    // The names in one folder, in byte order; false with errno set when it cannot be read.
    static bool ListFolder(const QByteArray& folder, QList<QByteArray>& names)
    {
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            return false;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
            errno = 0;
        }
        const int error = errno;
        ::closedir(dir);
        errno = error;
        std::sort(names.begin(), names.end());
        return error == 0;
    }

    void Visit(const QString& relative)
    {
        const QByteArray native = EncodeName(PathOf(relative));
        QList<QByteArray> names;
        if (!ListFolder(native, names)) {
            m_Found.append({PathOf(relative), relative, errno != 0 ? errno : EIO});
            return;
        }
        for (const QByteArray& name : names) {
            const QString child = relative.isEmpty() ? DecodeName(name) : relative + u'/' + DecodeName(name);
            if (MatchesAny(m_Exclude, child))
                continue;
            struct stat status;
            const QByteArray childNative = native + '/' + name;
            if (::lstat(childNative.constData(), &status) != 0) {
                if (MatchesAny(m_Take, child))
                    m_Found.append({PathOf(child), child, errno});
                continue;
            }
            if (S_ISDIR(status.st_mode)) {
                Visit(child);
                continue;
            }
            // A link is taken by its name; what it points at is the reader's concern, so that
            // a dangling one is reported rather than passed over.
            if (S_ISLNK(status.st_mode) && ::stat(childNative.constData(), &status) == 0 &&
                S_ISDIR(status.st_mode))
                continue;
            if (MatchesAny(m_Take, child))
                m_Found.append({PathOf(child), child, 0});
        }
    }

    QString m_Folder;
    QList<CGlob> m_Take;
    QList<CGlob> m_Exclude;
    QList<CFolderWalkEntry> m_Found;
};

} // namespace

QList<CFolderWalkEntry> WalkFolder(const QString& folder, const CFolderWalkRules& rules)
{
    return CWalk(folder, rules).Run();
}

bool MatchesGlob(const QString& glob, const QString& relative)
{
    return MatchesAny(CompileGlobs({glob}, false), relative);
}
