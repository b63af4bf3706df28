#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// A file's status as read from disk; only the modification time is used.
struct CFileStatus
{
    bool valid = false; // false: the status could not be read (or was never read)
    QDateTime modified; // local time, whole seconds
};

// The record of the file in the editor buffer. An empty Path means no file.
struct CEditedFile
{
    QString Path;
    CFileStatus Status;
    uint32_t Checksum = 0; // checksum of the text at the last load, save or close
};

// The status of the file at path; invalid when it does not exist or cannot be read.
CFileStatus ReadFileStatus(const QString& path);
