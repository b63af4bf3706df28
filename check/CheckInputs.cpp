/*
 * Turns the PATH arguments into the list of inputs to check, and picks the inputs of one shard.
 * Folders are walked with the include and exclude rules, and duplicates are dropped only after all
 * arguments have been collected.
 */
#include "check/CheckInputs.h"

#include "check/PathGlobs.h"
#include "check/StableHash.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"

#include <QDir>
#include <QSet>

namespace {

// The same file however the argument spelled it (relative, "./", doubled slashes).
QString IdentityOf(const CCheckInput& input)
{
    // The comparison is by text, so links are not resolved. "-" cannot collide with a file, whose
    // identity is an absolute path.
    return input.standardInput ? QStringLiteral("-")
                               : QDir::cleanPath(QDir::current().absoluteFilePath(input.path));
}

QString NameOf(const QString& path)
{
    // Cleaning drops a trailing slash, so "site/docs/" gives "docs". Without any slash,
    // lastIndexOf gives -1 and the whole name is kept.
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

QString Below(const QString& root, const QString& path)
{
    // Expects path to start with root. Both "site" and "site/" turn "site/a.html" into "a.html".
    return path.mid(root.size() + (root.endsWith(u'/') ? 0 : 1));
}

void WalkArgument(const QString& root, const CInputRules& rules, QList<CCheckInput>& found)
{
    const CNamePatterns names = CNamePatterns::PageTypes();
    const CPathGlobs include(rules.include);
    const CPathGlobs exclude(rules.exclude);
    CWalkRules walk;
    walk.takeFile = [&](const QString& path, QStringView name) {
        const QString relative = Below(root, path);
        // Include globs replace the page names and see the path below the root; an exclude match
        // wins over either.
        return (include.IsEmpty() ? names.Matches(name) : include.Matches(relative)) &&
               !exclude.Matches(relative);
    };
    walk.enterFolder = [&](const QString& path) { return !exclude.Matches(Below(root, path)); };
    WalkPaths({root}, walk, [&](const CFoundPath& item) {
        const bool isRoot = item.path == root;
        switch (item.kind) {
        case CFoundPath::Kind::File:
            found.append({item.path, isRoot ? NameOf(root) : Below(root, item.path), false, 0});
            break;
        // Kept as inputs with their errno, so that the failure stays in the list.
        case CFoundPath::Kind::FolderError:
        case CFoundPath::Kind::Missing:
            found.append({item.path, isRoot ? NameOf(root) : Below(root, item.path), false, item.error});
            break;
        case CFoundPath::Kind::Folder:
            break;
        }
        return true;
    });
}

} // namespace

QList<CCheckInput> CollectInputs(const QStringList& paths, const CInputRules& rules)
{
    QList<CCheckInput> found;
    for (const QString& path : paths) {
        if (path == QLatin1String("-"))
            found.append({path, path, true, 0});
        else
            WalkArgument(path, rules, found);
    }
    QList<CCheckInput> inputs;
    QSet<QString> seen;
    for (CCheckInput& input : found) {
        const QString identity = IdentityOf(input);
        if (!seen.contains(identity)) {
            seen.insert(identity);
            inputs.append(std::move(input));
        }
    }
    return inputs;
}

bool InShard(const CCheckInput& input, int index, int count)
{
    // Needs count of at least 1. Parts count from 1 and remainders from 0: a hash of 10 in 3 parts
    // leaves 1, which is part 2.
    return StableHash(EncodePath(input.relative)) % uint64_t(count) == uint64_t(index - 1);
}
