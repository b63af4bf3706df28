// SPDX-License-Identifier: MIT
#pragma once

#include "core/FileIO.h"

#include <QString>
#include <cstdint>

// The record of the file in the editor buffer. An empty Path means no file.
struct CEditedFile
{
    QString Path;
    CFileStatus Status;    // the file as last loaded or saved: the version the buffer represents
    uint32_t Checksum = 0; // checksum of the text at the last load, save or close
};

// How the file now at the buffer's path stands to the one the buffer represents.
enum class EDiskChange
{
    None,      // the same version, or nothing to compare (either status unknown)
    Rewritten, // the same path holds another version: rewritten, replaced or its times reset
    OtherFile, // the path now leads to another file (a symlink put in its place or changed)
    Gone,      // no file is at the path any more (deleted, or moved away)
};
EDiskChange CompareWithDisk(const CFileStatus& loaded, const CFileStatus& disk);
