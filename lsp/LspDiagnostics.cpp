// SPDX-License-Identifier: MIT
#include "lsp/LspDiagnostics.h"

#include <limits>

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

QJsonObject MessageRange(const CMessageRecord& record, const CLspText& text)
{
    if (!record.HasPlace())
        return RangeJson({}, {});
    const qsizetype size = text.Bytes().size();
    const qsizetype end = std::clamp<qsizetype>(record.end, 0, size);
    const CLspPosition to = text.PositionOf(end);
    CLspPosition from = text.PositionOf(std::min<qsizetype>(record.start, end));
    // Past its line's end: the protocol's range may not start after it ends.
    if (record.start > end && to.character == 0 && to.line > 0)
        from = text.PositionOf(text.OffsetOf({to.line - 1, std::numeric_limits<int>::max()}));
    return RangeJson(from, to);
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
    for (const CReportedMessage& reported : report.messages) {
        if (!reported.IsShown())
            continue;
        QJsonObject diagnostic{{"range", MessageRange(reported, text)},
                               {"severity", SeverityOf(reported.kind)},
                               {"source", "tidy"},
                               {"message", reported.message.Text}};
        if (!reported.key.isEmpty())
            diagnostic.insert(QLatin1String("code"), QString::fromLatin1(reported.key));
        diagnostics.append(diagnostic);
    }
    return diagnostics;
}
