// SPDX-License-Identifier: MIT
#pragma once

#include "check/CheckInputs.h"
#include "check/CheckedFile.h"
#include "core/FileIO.h"
#include "engine/Check.h"

#include <QSet>
#include <QString>
#include <QStringList>

// --fix: writes Tidy's cleaned text back over each file, or below an output folder, with the
// safe save. Writes only what Tidy produced from the whole text, only over the version of the
// file that was checked, and never two files to one place. Below an output folder each copy
// keeps its file's path below the arguments' common folder, and is always a new file: never
// one that was there before the run, so never an input.
class CFixWriter
{
public:
    // arguments: the PATHs of the run, whose common folder the copies mirror. followLinks: a
    // file found through a link that leads out of its folder argument may be written
    // (--follow-links); otherwise such a file is refused.
    CFixWriter(const QString& outputDir, const QStringList& arguments, bool followLinks);

    // before: the file's status taken before it was handed over for checking.
    void Apply(const CCheckInput& input, const CCheckResult& result, const CFileStatus& before,
               CCheckedFile& file);

    // Refuses Tidy's output (true, and the file says why) where it may not stand for the file:
    // Tidy read the text only in part, wrote no output, or its output leaves content out.
    static bool Refuse(const CCheckResult& result, CCheckedFile& file);

private:
    struct CWrite
    {
        FixResult fix = FixResult::Written;
        QString detail;
    };
    CWrite WriteInPlace(const CCheckInput& input, const CCheckResult& result,
                        const CFileStatus& before) const;
    CWrite WriteCopy(const CCheckInput& input, const QByteArray& output);
    // The copy's path below the output folder; empty when the file lies outside the common folder.
    QString PlaceOf(const CCheckInput& input) const;

    QString m_OutputDir;
    QString m_Common; // the folder the arguments share, absolute
    bool m_FollowLinks = false;
    QSet<QString> m_Written;
};
