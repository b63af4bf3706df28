#include "lsp/LspDiagnostics.h"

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

QJsonObject MessageRange(const CTidyMessage& message, const CLspText& text, const CTidyColumns& columns)
{
    if (!message.HasLocation())
        return RangeJson({}, {});
    const qsizetype start = message.Line < 1 ? 0
                                             : text.OffsetOfTidyPlace(message.Line, message.Column,
                                                                      columns.tabSize, columns.keepTabs);
    const qsizetype end = text.NextLineStart(start);
    return RangeJson(text.PositionOf(start), text.PositionOf(end));
}

QJsonArray DiagnosticsOf(const CFileReport& report, const CLspText& text, const CTidyColumns& columns)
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
        diagnostics.append(QJsonObject{{"range", MessageRange(reported.message, text, columns)},
                                       {"severity", SeverityOf(reported.kind)},
                                       {"source", "tidy"},
                                       {"message", reported.message.Text}});
    }
    return diagnostics;
}
