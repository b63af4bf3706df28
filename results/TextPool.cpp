// SPDX-License-Identifier: MIT
#include "results/TextPool.h"

QString FoldedText(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1]));
            folded += QChar(QChar::highSurrogate(code));
            folded += QChar(QChar::lowSurrogate(code));
            ++i;
            continue;
        }
        folded += c.toCaseFolded();
    }
    return folded;
}

uint32_t CTextPool::Intern(const QString& text)
{
    const auto found = m_Ids.constFind(text);
    if (found != m_Ids.constEnd())
        return *found;
    const auto id = uint32_t(m_Texts.size());
    m_Texts.push_back(text);
    const QString folded = FoldedText(text);
    auto group = m_GroupIds.constFind(folded);
    if (group == m_GroupIds.constEnd())
        group = m_GroupIds.insert(folded, m_GroupCount++);
    m_Groups.push_back(*group);
    m_Ids.insert(text, id);
    return id;
}

std::optional<uint32_t> CTextPool::Find(QStringView text) const
{
    // A view looked up without a copy of its characters.
    const auto found = m_Ids.constFind(QString::fromRawData(text.data(), text.size()));
    if (found == m_Ids.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<uint32_t> CTextPool::FindGroup(QStringView text) const
{
    const auto found = m_GroupIds.constFind(FoldedText(text));
    if (found == m_GroupIds.constEnd())
        return std::nullopt;
    return *found;
}
