// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TidyMessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// Turns TidyLib's report into messages. Keeps no state between lines or reports.
class CReportParser
{
public:
    // Reads the "line %d column %d - " prefix of one report line. Returns nullopt when the
    // line is not a message: empty, closing advice, no blank, or a location cut short.
    static std::optional<CTidyMessage> ParseMessageLine(const QString& line);
    // The same for one line of a UTF-8 report (without its line feed), as ParseMessageLine
    // reads its decoded text with carriage returns removed.
    static std::optional<CTidyMessage> ParseMessageLine(QByteArrayView line);

    using Sink = std::function<void(const CTidyMessage& message, const QString& displayText, int kind)>;
    // True for a message text that is not to be shown (the window's filter list while it is in use).
    using HiddenTest = std::function<bool(const QString& text)>;

    // Offers every line of the UTF-8 report in order and hands each kept message to the
    // sink: dropped are lines that are no message, texts isHidden hides (nothing when it
    // is empty) and messages without a kind.
    static void ParseReport(const QByteArray& report, const HiddenTest& isHidden, const Sink& sink);

    // The lines of the report that are messages, in order, each as ParseMessageLine reads it
    // (carriage returns removed), kind or none: ParseReport's first step.
    static void ReadLines(QByteArrayView report, const std::function<void(CTidyMessage& message)>& each);
};
