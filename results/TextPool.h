// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

// Every distinct message text once, by a small number: a run of many files repeats a few
// hundred texts hundreds of thousands of times, and a message then holds four bytes for its
// text. Texts that differ only in case share a group, which is what the error summary lists.
// Texts are never removed: ids stay valid as long as the pool.
class CTextPool
{
public:
    uint32_t Intern(const QString& text); // the text's id, added when new
    std::optional<uint32_t> Find(QStringView text) const;
    // The group of the texts equal to this one but for case; none when no such text is here.
    std::optional<uint32_t> FindGroup(QStringView text) const;
    const QString& Text(uint32_t id) const { return m_Texts[id]; }
    uint32_t Group(uint32_t id) const { return m_Groups[id]; }
    uint32_t Size() const { return uint32_t(m_Texts.size()); }
    uint32_t GroupCount() const { return m_GroupCount; }

private:
    std::vector<QString> m_Texts;
    std::vector<uint32_t> m_Groups;
    QHash<QString, uint32_t> m_Ids;
    QHash<QString, uint32_t> m_GroupIds; // by the text folded as CompareFolded folds it
    uint32_t m_GroupCount = 0;
};

// The text with each character folded as a case-insensitive comparison folds it, so that two
// texts are equal here exactly when CompareFolded finds them equal.
QString FoldedText(QStringView text);
