// SPDX-License-Identifier: MIT
#pragma once

#include "engine/ConfigText.h"

#include <QString>

// The configuration file that the sheet edits. It keeps the file's bytes as read and the
// option values that Tidy took from them, so that a save rewrites the entries of the
// options whose values changed and leaves every other byte as it was.
class CConfigFile
{
public:
    // Reads the file and loads its options into doc as a Tidy run loads them; an empty
    // path loads nothing (Tidy's defaults). False when the file cannot be read (missing,
    // a folder or a pipe, not permitted: doc keeps the defaults), or when it names an
    // option that libtidy cannot read (the rest of the file is loaded).
    bool Load(TidyDoc doc, const QString& path);

    // True when an option of doc has another value than the one loaded.
    bool IsChanged(TidyDoc doc) const;
    // The text to save: the bytes loaded, with the entry of each changed option rewritten
    // (a line appended for an option the file has no entry for).
    QByteArray Updated(TidyDoc doc) const;
    // Writes doc's options to path: nothing when path is the file loaded and no option
    // changed, else the updated text through the safe save. A file that exists but could
    // not be read is not replaced, since its bytes would be lost. False (error holds the
    // errno) when nothing could be written.
    bool Save(TidyDoc doc, const QString& path, int& error) const;

private:
    QList<TidyOptionId> Changed(TidyDoc doc) const;

    QString m_Path;
    bool m_Read = false;
    int m_ReadError = 0; // errno of the failed read
    CConfigText m_Text;
    QList<QByteArray> m_Loaded; // the values loaded, one per option of TidyOptions::All()
};
