// SPDX-License-Identifier: MIT
#pragma once

#include "check/CheckedFile.h"

#include <QHash>
#include <QList>
#include <QString>

// The thresholds of the exit status.
struct CThresholds
{
    bool errorsOnly = false; // only errors count (and only errors are reported)
    int maxWarnings = -1;    // this many warnings still pass; -1: none does
};

// Exit statuses.
namespace ExitStatus {
enum : int
{
    Clean = 0,
    Found = 1,
    Trouble = 2
};
}

// The totals of a run and its distinct message texts, gathered file by file.
class CCheckSummary
{
public:
    struct CText
    {
        QString text;
        int kind = 0;
        int64_t count = 0;     // messages with this text
        int64_t files = 0;     // files holding it
        int64_t lastFile = -1; // the last file counted in files (the summary's count of files then)
    };

    void Add(const CCheckedFile& file);

    int64_t Files() const { return m_Files; }
    int64_t Unchecked() const { return m_Unchecked; }
    int64_t FixFailures() const { return m_FixFailures; }     // not written, for any reason
    int64_t LossRefusals() const { return m_LossRefusals; }   // of those, as content would be lost
    int64_t ProfileHidden() const { return m_ProfileHidden; } // messages the HTML profile left out
    int64_t InlineHidden() const { return m_InlineHidden; }   // messages the pages' comments silence
    int64_t Fixed() const { return m_Fixed; }
    int64_t Count(int kind) const { return m_ByKind.value(kind); }
    // Most frequent first; then in more files first; then by text.
    QList<CText> Texts() const;

    // 2 when a file could not be read or fixed, else 1 when errors or too many warnings were
    // found or a fix was refused as it would lose content, else 0.
    int ExitStatus(const CThresholds& thresholds) const;
    // True when the warnings found fail the run by themselves.
    bool WarningsFail(const CThresholds& thresholds) const;

private:
    int64_t m_Files = 0;
    int64_t m_Unchecked = 0;
    int64_t m_FixFailures = 0;
    int64_t m_LossRefusals = 0;
    int64_t m_ProfileHidden = 0;
    int64_t m_InlineHidden = 0;
    int64_t m_Fixed = 0;
    QHash<int, int64_t> m_ByKind;
    QHash<QString, CText> m_Texts;
};
