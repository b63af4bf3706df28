// SPDX-License-Identifier: MIT
// A report as TidyLib might write it, or anything else: the parser must keep to the
// messages it can read and never hand on a message without a kind.
#include "engine/ReportParser.h"
#include "filters/FilterList.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray report = Fuzz::Bytes(data, size);

    for (const QString& line : QString::fromUtf8(report).split(u'\n')) {
        const std::optional<CTidyMessage> message = CReportParser::ParseMessageLine(line);
        if (message)
            Fuzz::Check(line.endsWith(message->Text), "message text is the end of its line");
    }
    // Reports are read as bytes: each line as its decoded text, carriage returns removed, reads.
    for (const QByteArray& bytes : report.split('\n')) {
        QString text = QString::fromUtf8(bytes);
        text.remove(u'\r');
        const std::optional<CTidyMessage> fromText = CReportParser::ParseMessageLine(text);
        const std::optional<CTidyMessage> fromBytes = CReportParser::ParseMessageLine(QByteArrayView(bytes));
        Fuzz::Check(fromText.has_value() == fromBytes.has_value(),
                    "a line read as bytes is kept as its text");
        if (fromText && fromBytes)
            Fuzz::Check(fromText->Line == fromBytes->Line && fromText->Column == fromBytes->Column &&
                            fromText->Text == fromBytes->Text,
                        "a line read as bytes reads as its text");
    }

    // A filter that hides the first line's text, so that the filtered path runs too.
    CFilterList filters;
    const std::optional<CTidyMessage> first =
        CReportParser::ParseMessageLine(QString::fromUtf8(report.left(report.indexOf('\n'))));
    if (first)
        filters.Add(first->Text, 1);
    for (const bool useFilters : {false, true}) {
        CReportParser::ParseReport(
            report,
            useFilters
                ? CReportParser::HiddenTest([&](const QString& text) { return filters.IsFiltered(text); })
                : CReportParser::HiddenTest(),
            [&](const CTidyMessage& message, const QString& display, int kind) {
                Fuzz::Check(kind != Kind::None, "message without a kind");
                Fuzz::Check(kind == MessageKind(display), "kind of the display text");
                Fuzz::Check(!useFilters || !filters.IsFiltered(message.Text), "a filtered message kept");
            });
    }
    return 0;
}
