// SPDX-License-Identifier: MIT
#include "document/EditedFile.h"

EDiskChange CompareWithDisk(const CFileStatus& loaded, const CFileStatus& disk)
{
    if (!loaded.valid)
        return EDiskChange::None;
    if (!disk.valid)
        return EDiskChange::Gone;
    if (!loaded.target.isEmpty() && !disk.target.isEmpty() && loaded.target != disk.target)
        return EDiskChange::OtherFile;
    // Every field counts, to the nanosecond: a rewrite within the same second, or one that
    // set an older time (cp -p, tar, rsync -t), is still another version.
    return loaded.SameVersion(disk) ? EDiskChange::None : EDiskChange::Rewritten;
}
