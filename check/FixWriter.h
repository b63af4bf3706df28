#pragma once

#include "check/CheckInputs.h"
#include "check/CheckRun.h"

#include <QSet>
#include <QString>

// Which file a path is and how it stood, to tell whether it changed between reading and writing.
struct CFileStamp
{
    bool valid = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, modifiedNs = 0;

    static CFileStamp Of(const QString& path);
    bool operator==(const CFileStamp&) const = default;
};

// --fix: writes Tidy's cleaned text back over each file, or below an output folder, with the
// safe save. Writes only what Tidy produced from the whole text, and never two files to one place.
class CFixWriter
{
public:
    explicit CFixWriter(const QString& outputDir) : m_OutputDir(outputDir) {}

    // before: the file's stamp taken before it was handed over for checking.
    void Apply(const CCheckInput& input, const CCheckResult& result, const CFileStamp& before,
               CCheckedFile& file);

private:
    QString TargetOf(const CCheckInput& input) const;

    QString m_OutputDir;
    QSet<QString> m_Written;
};
