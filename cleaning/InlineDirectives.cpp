// SPDX-License-Identifier: MIT
#include "cleaning/InlineDirectives.h"

#include <QDataStream>
#include <algorithm>
#include <string_view>

namespace {

constexpr QByteArrayView kOpen = "<!--";
constexpr QByteArrayView kClose = "-->";
constexpr QByteArrayView kNextLine = "quillmark-disable-next-line";
constexpr QByteArrayView kFile = "quillmark-disable";

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsSpace(text.back()))
        text.chop(1);
    return text;
}

// Counts line breaks as libtidy does: "\n", "\r\n" and a lone "\r" each end a line.
class CLineCounter
{
public:
    explicit CLineCounter(QByteArrayView text) : m_Text(text) {}
    // The line (from 1) of the byte at `at`, for `at` never smaller than the last asked.
    int LineAt(qsizetype at)
    {
        for (; m_At < at && m_At < m_Text.size(); ++m_At)
            if (m_Text[m_At] == '\n' ||
                (m_Text[m_At] == '\r' && (m_At + 1 >= m_Text.size() || m_Text[m_At + 1] != '\n')))
                ++m_Line;
        return m_Line;
    }

private:
    QByteArrayView m_Text;
    qsizetype m_At = 0;
    int m_Line = 1;
};

} // namespace

CInlineDirectives CInlineDirectives::Find(QByteArrayView text)
{
    CInlineDirectives found;
    // Every directive names the word; most pages hold none, and std::string_view's search
    // passes over a page far faster than the search for every comment's start.
    if (std::string_view(text.data(), size_t(text.size())).find("quillmark-disable") ==
        std::string_view::npos)
        return found;
    CLineCounter lines(text);
    for (qsizetype open = text.indexOf(kOpen); open >= 0; open = text.indexOf(kOpen, open)) {
        const qsizetype start = open + kOpen.size();
        const qsizetype close = text.indexOf(kClose, start);
        if (close < 0)
            break;
        open = close + kClose.size();
        const QByteArrayView body = Trimmed(text.sliced(start, close - start));
        const bool nextLine = body.startsWith(kNextLine);
        const QByteArrayView word = nextLine ? kNextLine : kFile;
        if (!body.startsWith(word) || (body.size() > word.size() && !IsSpace(body[word.size()])))
            continue;
        CDirective directive;
        // A next line's directive is for the line after the one the comment ends on.
        directive.line = nextLine ? lines.LineAt(close) + 1 : 0;
        QByteArray keys = body.sliced(word.size()).toByteArray().toUpper();
        keys.replace(',', ' ');
        for (const QByteArray& key : keys.split(' '))
            if (!Trimmed(key).isEmpty())
                directive.keys.append(Trimmed(key).toByteArray());
        found.m_Directives.append(std::move(directive));
    }
    return found;
}

bool CInlineDirectives::Silences(QByteArrayView key, int line) const
{
    if (key.isEmpty()) // Quillmark's own
        return false;
    return std::any_of(m_Directives.begin(), m_Directives.end(), [&](const CDirective& directive) {
        if (directive.line != 0 && directive.line != line)
            return false;
        return directive.keys.isEmpty() ||
               std::any_of(directive.keys.begin(), directive.keys.end(), [&](const QByteArray& named) {
                   return named.compare(key, Qt::CaseInsensitive) == 0;
               });
    });
}

QDataStream& operator<<(QDataStream& out, const CInlineDirectives& directives)
{
    out << qint64(directives.m_Directives.size());
    for (const auto& directive : directives.m_Directives)
        out << directive.line << directive.keys;
    return out;
}

QDataStream& operator>>(QDataStream& in, CInlineDirectives& directives)
{
    qint64 count = 0;
    in >> count;
    directives.m_Directives.clear();
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        CInlineDirectives::CDirective directive;
        in >> directive.line >> directive.keys;
        directives.m_Directives.append(std::move(directive));
    }
    return in;
}
