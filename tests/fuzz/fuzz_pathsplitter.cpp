// SPDX-License-Identifier: MIT
// A path of any characters: its parts always join back into it, and a file added to the
// results store gives back the path it was added with.
#include "results/PathSplitter.h"
#include "results/ResultsStore.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

namespace {
// A full path written the one way the tree spells it: a drive or UNC path with
// backslashes only, or a POSIX path; no empty components and a file name at the end.
bool IsPlainFilePath(const QString& path)
{
    if (path.contains(QChar(0)) || path.endsWith(u'/') || path.endsWith(u'\\'))
        return false;
    if (path.startsWith(u'/'))
        return !path.contains(QStringLiteral("//"));
    const bool drive = path.size() > 2 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':' &&
                       path[2] == u'\\';
    const bool unc = path.startsWith(QStringLiteral("\\\\"));
    if (!drive && !unc)
        return false;
    const QString rest = path.mid(drive ? 3 : 2);
    return !rest.isEmpty() && !rest.startsWith(u'\\') && !rest.contains(u'/') &&
           !rest.contains(QStringLiteral("\\\\"));
}

void CheckTree(const QString& path)
{
    static const auto store = std::make_unique<CResultsStore>();
    store->ClearFileList();
    const CResultNode node = store->AddFilePath(path);
    Fuzz::Check(!node.IsNull(), "a file path gives a file node");
    Fuzz::Check(store->GetNodePath(node) == path, "the node's path is the added path");
    Fuzz::Check(store->AddFilePath(path) == node && store->CountFiles() == 1, "adding again finds the node");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QString::fromUtf8(Fuzz::Bytes(data, size));
    const CPathParts parts = SplitPath(path);
    Fuzz::Check(parts.drive + parts.directory + parts.name + parts.extension == path, "parts join back");
    Fuzz::Check(parts.extension.isEmpty() || parts.extension.startsWith(u'.'), "extension starts with a dot");
    for (const QChar separator : {QChar(u'/'), QChar(u'\\')}) {
        const CPathParts as = SplitPathAs(path, separator);
        Fuzz::Check(as.directory + as.name + as.extension == path, "parts of either form join back");
    }
    if (IsPlainFilePath(path))
        CheckTree(path);
    return 0;
}
