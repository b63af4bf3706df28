// SPDX-License-Identifier: MIT
#include "app/DiskQuestions.h"

#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

namespace DiskQuestions {

QString BeforeSave(const CEditedFile& file, const CFileStatus& disk)
{
    switch (CompareWithDisk(file.Status, disk)) {
    case EDiskChange::Rewritten:
        return FormatText(Str::NewerOnDisk, {DisplayPath(file.Path), FormatFileTime(disk.modified),
                                             FormatFileTime(file.Status.modified)});
    case EDiskChange::OtherFile:
        return FormatText(Str::OtherFileOnDisk,
                          {DisplayPath(file.Path), DisplayPath(DecodePath(disk.target))});
    case EDiskChange::Gone:
        return FormatText(Str::GoneFromDisk, {DisplayPath(file.Path)});
    case EDiskChange::None:
        break;
    }
    return {};
}

QString BeforeReload(const CEditedFile& file, const CFileStatus& disk)
{
    // Any other version on disk, the same test as before a save; a file that is gone has
    // nothing to load, and its loading says so.
    const EDiskChange change = CompareWithDisk(file.Status, disk);
    if (change == EDiskChange::None || change == EDiskChange::Gone)
        return {};
    return FormatText(Str::LoadNewerCopy, {DisplayPath(file.Path), FormatFileTime(disk.modified),
                                           FormatFileTime(file.Status.modified)});
}

} // namespace DiskQuestions
