// SPDX-License-Identifier: MIT
#include "results/ResultCounts.h"

#include "resources/EditorStrings.h"

QString CResultCounts::Text() const
{
    return QString::fromUtf8(Str::TreeCounts)
               .arg(files)
               .arg(FilesWithErrors())
               .arg(FilesWithWarnings())
               .arg(FilesWithNotes())
               .arg(CleanFiles())
               .arg(UntidiedFiles())
               .arg(Errors())
               .arg(Warnings())
               .arg(Notes()) +
           (profileOn && profileMessages > 0 ? QString::fromUtf8(Str::ProfileCount).arg(profileMessages)
                                             : QString());
}
