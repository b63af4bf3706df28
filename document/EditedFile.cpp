#include "document/EditedFile.h"

#include <QFileInfo>

CFileStatus ReadFileStatus(const QString& path)
{
    CFileStatus status;
    if (path.isEmpty())
        return status;
    const QFileInfo info(path);
    if (!info.exists())
        return status;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return status;
    // Whole seconds: a newer copy on disk is one written in a later second.
    status.modified = QDateTime::fromSecsSinceEpoch(modified.toSecsSinceEpoch(), Qt::LocalTime);
    status.valid = true;
    return status;
}
