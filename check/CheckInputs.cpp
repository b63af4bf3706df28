// SPDX-License-Identifier: MIT
#include "check/CheckInputs.h"

#include "check/LineQuoting.h"
#include "check/PathGlobs.h"
#include "check/StableHash.h"
#include "core/FileIO.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"

#include <QSet>

namespace {

// The same file however the argument spelled it (relative, "./", doubled slashes).
QString IdentityOf(const CCheckInput& input)
{
    // A file that is itself called "-" gets an absolute path here, so it is not mixed up with
    // standard input.
    return input.standardInput ? QStringLiteral("-") : CleanAbsolutePath(input.path);
}

QString NameOf(const QString& path)
{
    const QString clean = CleanPath(path);
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole name is returned.
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

QString Below(const QString& root, const QString& path)
{
    // The path must begin with root; nothing here checks it. For root "site" and "site/a/b.html"
    // the cut is at 4 + 1, giving "a/b.html"; a root that already ends in a slash, such as "/",
    // has no separator left to skip.
    return path.mid(root.size() + (root.endsWith(u'/') ? 0 : 1));
}

class CCollector
{
public:
    explicit CCollector(const CInputRules& rules)
        : m_Rules(rules), m_Include(rules.include), m_Exclude(rules.exclude),
          m_Default(rules.defaultExcludes ? DefaultExcludes() : QStringList()),
          m_Output(rules.outputDir.isEmpty() ? CFileStatus() : ReadFileStatus(rules.outputDir))
    {
    }

    void WalkArgument(const QString& root, QList<CCheckInput>& found)
    {
        CWalkRules walk;
        walk.takeFile = [&](const QString& path, QStringView name) {
            const QString relative = Below(root, path);
            // Every exclusion is tried, so that each one that applies counts as used.
            const bool excluded = m_Exclude.Matches(relative, path);
            // The include side comes first, so an --include glob is tried even on a file that an
            // --exclude glob then drops. Without --include the file's name alone decides.
            return (m_Include.IsEmpty() ? m_Names.Matches(name) : m_Include.Matches(relative, path)) &&
                   !excluded;
        };
        walk.enterFolder = [&](const QString& path) {
            const QString relative = Below(root, path);
            const bool excluded = m_Exclude.Matches(relative, path);
            // The default names are compared with the folder's last part only, so
            // "a/b/node_modules" is passed over at that depth too. The output folder test comes
            // last because it reads the file system for each folder that gets that far.
            return !excluded && !m_Default.Matches(relative.mid(relative.lastIndexOf(u'/') + 1)) &&
                   !IsOutputFolder(path);
        };
        walk.followLinksOut = m_Rules.followLinks;
        walk.crossFileSystems = m_Rules.crossFileSystems;
        WalkPaths({root}, walk, [&](const CFoundPath& item) {
            // An argument reported as itself has nothing below the root, and Below would give an
            // empty string; its own name stands in, and its root stays empty.
            const bool isRoot = item.path == root;
            const QString relative = isRoot ? NameOf(root) : Below(root, item.path);
            const QString folder = isRoot ? QString() : root;
            switch (item.kind) {
            case CFoundPath::Kind::File:
                found.append({item.path, relative, false, 0, folder});
                break;
            case CFoundPath::Kind::FolderError:
            case CFoundPath::Kind::Missing:
                // A failure stays in the list as an input carrying its errno, so it keeps its
                // place among the files.
                found.append({item.path, relative, false, item.error, folder});
                break;
            case CFoundPath::Kind::Skipped:
                m_Skipped << NotFollowed(item, root);
                break;
            case CFoundPath::Kind::Folder:
                break;
            }
            return true;
        });
    }

    // A glob that matched nothing is most likely mistyped, or names the path otherwise than
    // the walk sees it: said, so that a file meant to be left out is not checked unnoticed.
    QList<QByteArray> Notes() const
    {
        QList<QByteArray> notes = m_Skipped;
        const auto note = [&notes](const char* option, const QStringList& globs) {
            for (const QString& glob : globs)
                notes << QByteArray(option) + ' ' + QuotedName(glob) + " matched no file or folder";
        };
        note("--include", m_Include.Unused());
        note("--exclude", m_Exclude.Unused());
        return notes;
    }

private:
    static QByteArray NotFollowed(const CFoundPath& item, const QString& root)
    {
        const QByteArray why =
            item.skip == CFoundPath::Skip::LinkOutside
                ? "a link that leads out of " + QuotedName(root) + " (--follow-links follows it)"
                : QByteArray("on another file system (--cross-filesystems enters it)");
        return "not followed: " + QuotedName(item.path) + ": " + why;
    }

    // The output folder of an earlier run inside the tree holds copies, not the site.
    bool IsOutputFolder(const QString& path) const
    {
        if (!m_Output.valid)
            return false;
        const CFileStatus folder = ReadFileStatus(path);
        // Device and inode are compared rather than paths, so another spelling of the output
        // folder is still recognised.
        return folder.valid && folder.device == m_Output.device && folder.inode == m_Output.inode;
    }

    // Held by reference: the rules must outlive the collector.
    const CInputRules& m_Rules;
    QList<QByteArray> m_Skipped;
    const CNamePatterns m_Names = CNamePatterns::PageTypes();
    CPathGlobs m_Include;
    CPathGlobs m_Exclude;
    CPathGlobs m_Default;
    CFileStatus m_Output;
};

} // namespace

QStringList DefaultExcludes()
{
    return {QStringLiteral(".git"),         QStringLiteral(".hg"),
            QStringLiteral(".svn"),         QStringLiteral(".bzr"),
            QStringLiteral("CVS"),          QStringLiteral("_darcs"),
            QStringLiteral("node_modules"), QStringLiteral("bower_components"),
            QStringLiteral("jspm_packages")};
}

CInputs CollectInputs(const QStringList& paths, const CInputRules& rules)
{
    CCollector collector(rules);
    QList<CCheckInput> found;
    for (const QString& path : paths) {
        if (path == QLatin1String("-"))
            found.append({path, path, true, 0, QString()});
        else
            collector.WalkArgument(path, found);
    }
    CInputs inputs;
    QSet<QString> seen;
    // The first finding wins with its own relative path and root. Given "site/docs" and then
    // "site", the page x.html keeps "x.html", not "docs/x.html", so the order of arguments can
    // change its shard.
    for (CCheckInput& input : found) {
        const QString identity = IdentityOf(input);
        if (!seen.contains(identity)) {
            seen.insert(identity);
            inputs.files.append(std::move(input));
        }
    }
    // Asked for only after every argument is walked, since a glob that matches nothing in one
    // folder may match in the next.
    inputs.notes = collector.Notes();
    return inputs;
}

bool InShard(const CCheckInput& input, int index, int count)
{
    // The count must not be 0, as the remainder would be undefined. With a count of 4, a hash of
    // 10 leaves 2 and so belongs to index 3; an index of 0 wraps to a huge number and takes no
    // file.
    return StableHash(EncodePath(input.relative)) % uint64_t(count) == uint64_t(index - 1);
}
