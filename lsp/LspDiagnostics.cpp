// SPDX-License-Identifier: MIT
#include "lsp/LspDiagnostics.h"

#include <algorithm>
#include <utility>

namespace {

// The protocol's DiagnosticSeverity.
int SeverityOf(int kind)
{
    switch (kind) {
    case Kind::Error:
        return 1;
    case Kind::Warning:
        return 2;
    default:
        return 3;
    }
}

QJsonObject PositionJson(CLspPosition position)
{
    return {{"line", position.line}, {"character", position.character}};
}

} // namespace

QJsonObject RangeJson(CLspPosition from, CLspPosition to)
{
    return {{"start", PositionJson(from)}, {"end", PositionJson(to)}};
}

CLspPosition PositionFromJson(const QJsonValue& value, bool* ok)
{
    const QJsonObject object = value.toObject();
    const QJsonValue line = object.value(QLatin1String("line"));
    const QJsonValue character = object.value(QLatin1String("character"));
    *ok = line.isDouble() && character.isDouble() && line.toDouble() >= 0 && character.toDouble() >= 0;
    return {line.toInt(), character.toInt()};
}

namespace {

// The bytes a message's range covers: from its place to the start of the next line; a place
// past its line's end from that end, as the protocol's range may not start after it ends.
std::pair<qsizetype, qsizetype> ByteRangeOf(const CMessageRecord& record, const CLspText& text)
{
    const qsizetype end = std::clamp<qsizetype>(record.end, 0, text.Bytes().size());
    if (record.start > end)
        return {text.EndOfLineBefore(end), end};
    return {record.start, end};
}

} // namespace

QJsonObject MessageRange(const CMessageRecord& record, const CLspText& text)
{
    if (!record.HasPlace())
        return RangeJson({}, {});
    const auto [from, to] = ByteRangeOf(record, text);
    return RangeJson(text.PositionOf(from), text.PositionOf(to));
}

QJsonArray DiagnosticsOf(const CFileReport& report, const CLspText& text)
{
    QJsonArray diagnostics;
    if (!report.errorText.isEmpty()) {
        diagnostics.append(QJsonObject{{"range", RangeJson({}, {})},
                                       {"severity", SeverityOf(Kind::Error)},
                                       {"source", "quillmark"},
                                       {"message", report.errorText}});
        return diagnostics;
    }
    // Every range's ends turned into positions in one walk: a page's messages may be many.
    std::vector<const CReportedMessage*> shown;
    std::vector<qsizetype> offsets;
    for (const CReportedMessage& reported : report.messages) {
        if (!reported.IsShown())
            continue;
        shown.push_back(&reported);
        const auto [from, to] =
            reported.HasPlace() ? ByteRangeOf(reported, text) : std::pair<qsizetype, qsizetype>();
        offsets.push_back(from);
        offsets.push_back(to);
    }
    const std::vector<CLspPosition> positions = text.PositionsOf(offsets);
    for (size_t i = 0; i < shown.size(); ++i) {
        const CReportedMessage& reported = *shown[i];
        QJsonObject diagnostic{{"range", RangeJson(positions[2 * i], positions[2 * i + 1])},
                               {"severity", SeverityOf(reported.kind)},
                               {"source", "tidy"},
                               {"message", reported.message.Text}};
        if (!reported.key.isEmpty())
            diagnostic.insert(QLatin1String("code"), QString::fromLatin1(reported.key));
        diagnostics.append(diagnostic);
    }
    return diagnostics;
}
