#include "check/CheckInputs.h"
#include "check/StableHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>

namespace {

bool IsFolder(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The same file however the argument spelled it (relative, "./", doubled slashes).
QString IdentityOf(const CCheckInput& input)
{
    return input.standardInput ? QStringLiteral("-")
                               : QDir::cleanPath(QDir::current().absoluteFilePath(input.path));
}

QString NameOf(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

} // namespace

QList<CCheckInput> CollectInputs(const QStringList& paths, const CFolderWalkRules& rules)
{
    QList<CCheckInput> found;
    for (const QString& path : paths) {
        if (path == QLatin1String("-")) {
            found.append({path, path, true, 0});
        } else if (IsFolder(path)) {
            for (const CFolderWalkEntry& entry : WalkFolder(path, rules))
                found.append({entry.path, entry.relative, false, entry.error});
        } else {
            // Whatever it is, the reader says what is wrong with it: missing, a pipe, no rights.
            found.append({path, NameOf(path), false, 0});
        }
    }
    QList<CCheckInput> inputs;
    QSet<QString> seen;
    for (CCheckInput& input : found)
        if (!seen.contains(IdentityOf(input))) {
            seen.insert(IdentityOf(input));
            inputs.append(std::move(input));
        }
    return inputs;
}

bool InShard(const CCheckInput& input, int index, int count)
{
    return StableHash(QFile::encodeName(input.relative)) % uint64_t(count) == uint64_t(index - 1);
}
