// SPDX-License-Identifier: MIT
#pragma once

#include "document/EditedFile.h"

#include <QString>

// What the window asks when the file on disk is no longer the version the buffer stands
// for; an empty text when nothing needs asking.
namespace DiskQuestions {
// Before a save writes over disk, the file's state found there just now.
QString BeforeSave(const CEditedFile& file, const CFileStatus& disk);
// Before the buffer's file is read again for its node.
QString BeforeReload(const CEditedFile& file, const CFileStatus& disk);
} // namespace DiskQuestions
