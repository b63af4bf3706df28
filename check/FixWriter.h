#pragma once

#include "check/CheckInputs.h"
#include "check/CheckedFile.h"
#include "core/FileIO.h"
#include "engine/Check.h"

#include <QSet>
#include <QString>

// --fix: writes Tidy's cleaned text back over each file, or below an output folder, with the
// safe save. Writes only what Tidy produced from the whole text, only over the version of the
// file that was checked, and never two files to one place.
class CFixWriter
{
public:
    // followLinks: a file found through a link that leads out of its folder argument may be
    // written (--follow-links); otherwise such a file is refused.
    CFixWriter(const QString& outputDir, bool followLinks)
        : m_OutputDir(outputDir), m_FollowLinks(followLinks)
    {
    }

    // before: the file's status taken before it was handed over for checking.
    void Apply(const CCheckInput& input, const CCheckResult& result, const CFileStatus& before,
               CCheckedFile& file);

    // Why Tidy's output may not stand for the file: it read the text only in part, or wrote
    // no output. Empty when it may.
    static QString Refusal(const CCheckResult& result);

private:
    QString TargetOf(const CCheckInput& input) const;

    QString m_OutputDir;
    bool m_FollowLinks = false;
    QSet<QString> m_Written;
};
