// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QUrl;

// Shell patterns for file names ("*.htm", "page?.xml"), matched without regard to case as
// the file dialogs match them. "*" and "*.*" match every name.
class CNamePatterns
{
public:
    CNamePatterns() = default; // matches nothing
    explicit CNamePatterns(const QStringList& patterns);
    // The HTML and XML types of the Add dialog: what a folder added to the tree contributes.
    static CNamePatterns PageTypes();

    bool Matches(QStringView name) const;

private:
    QStringList m_Suffixes; // "*.htm" kept as ".htm": the common case needs no expression
    QList<QRegularExpression> m_Others;
    bool m_All = false;
};

// One thing a walk found.
struct CFoundPath
{
    enum class Kind
    {
        File,        // a file to take
        Folder,      // a folder that was read; its files follow
        FolderError, // a folder that could not be read (or not wholly): error says why
        Missing,     // a root that does not exist or cannot be looked at: error says why
        Skipped,     // a file or folder the walk did not follow: skip says why
    };
    enum class Skip
    {
        None,
        LinkOutside,     // a symbolic link that leads out of the root's folder
        OtherFileSystem, // a folder on another file system than the root's (a mount point)
    };
    Kind kind = Kind::File;
    QString path;
    int error = 0; // errno
    Skip skip = Skip::None;
};

struct CWalkRules
{
    // Which files found inside folders are taken; a file named as a root always is.
    std::function<bool(const QString& path, QStringView name)> takeFile;
    // Which folders below a root are entered; every one when unset.
    std::function<bool(const QString& path)> enterFolder;
    // A tree may hold links to anywhere (`docs -> /`, /proc/PID/root) and mount points: by
    // default the walk keeps to the root's own folder and file system, as `find -xdev`
    // does, and finds what it did not follow as Skipped.
    bool followLinksOut = false;
    bool crossFileSystems = false;
};

// Walks the roots in turn. A root that is a file is found as it is; a folder is walked
// depth first, the entries of each folder in the tree's order (CompareNames), so that files
// arrive in the order the tree shows them. A folder reached again, through a symbolic link
// or a loop of them, is not walked again. A link that leads out of the root (a file or a
// folder), and a folder on another file system, are passed over unless the rules say
// otherwise; those the rules would take or enter are found as Skipped. A folder that cannot be read is found
// as a FolderError and the walk goes on. Only plain files are taken (and links to them, or links that lead
// nowhere, which then show their error when read), never pipes or devices. `found` returns false to stop the
// walk; WalkPaths then returns false. Runs on any thread.
bool WalkPaths(const QStringList& roots, const CWalkRules& rules,
               const std::function<bool(const CFoundPath&)>& found);

// The path for a path's bytes as the system gives them (a command line, a folder's
// entries): exact, or nullopt when this program cannot carry those bytes exactly.
std::optional<QString> PathOfBytes(const QByteArray& bytes);

// The path of a local file a URL names (as a file manager's drop gives them), with the
// file's exact bytes; nullopt for a URL that names no local file or no path this program
// can carry exactly.
std::optional<QString> LocalPathOfUrl(const QUrl& url);

// A path as named on a command line or in a drop, made absolute against the working
// folder. A path with "." or ".." in it is taken as the system resolves it, not by cutting
// names off, which past a symbolic link would name another file.
QString AbsoluteRoot(const QString& path);

// The path without the "." names and doubled "/" that name the same place ("./a//b" gives
// "a/b"); ".." stays, for the system to resolve. As text alone.
QString CleanPath(const QString& path);
// AbsoluteRoot made clean: one text for one path however it was spelled.
QString CleanAbsolutePath(const QString& path);

// True when path, every symbolic link followed, lies in the folder (or is it), that folder's
// links followed too. False when either cannot be resolved.
bool LeadsInto(const QString& path, const QString& folder);
