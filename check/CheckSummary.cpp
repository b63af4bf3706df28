// SPDX-License-Identifier: MIT
#include "check/CheckSummary.h"

#include "engine/TidyMessage.h"

#include <algorithm>

void CCheckSummary::Add(const CCheckedFile& file)
{
    ++m_Files;
    if (!file.checked)
        ++m_Unchecked;
    if (file.FixFailed())
        ++m_FixFailures;
    if (file.FixFailed() && file.fixLosesContent)
        ++m_LossRefusals;
    m_ProfileHidden += file.profileHidden;
    m_InlineHidden += file.inlineHidden;
    if (file.fix == FixResult::Written)
        ++m_Fixed;
    for (const CFileMessage& message : file.messages) {
        ++m_ByKind[message.kind];
        CText& entry = m_Texts[message.text];
        if (entry.count == 0) {
            entry.text = message.text;
            entry.kind = message.kind;
        }
        ++entry.count;
        // Once a file: no set of the file's texts to look each one up in again.
        if (entry.lastFile != m_Files) {
            entry.lastFile = m_Files;
            ++entry.files;
        }
    }
}

QList<CCheckSummary::CText> CCheckSummary::Texts() const
{
    QList<CText> texts = m_Texts.values();
    std::sort(texts.begin(), texts.end(), [](const CText& a, const CText& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.files != b.files)
            return a.files > b.files;
        return a.text < b.text;
    });
    return texts;
}

int CCheckSummary::ExitStatus(const CThresholds& thresholds) const
{
    if (m_Unchecked > 0 || m_FixFailures > m_LossRefusals)
        return ExitStatus::Trouble;
    return Count(Kind::Error) > 0 || m_LossRefusals > 0 || WarningsFail(thresholds) ? ExitStatus::Found
                                                                                    : ExitStatus::Clean;
}

bool CCheckSummary::WarningsFail(const CThresholds& thresholds) const
{
    const int64_t allowed = std::max(thresholds.maxWarnings, 0);
    return !thresholds.errorsOnly && Count(Kind::Warning) > allowed;
}
