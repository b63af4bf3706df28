// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What a code-scanning service shows for a rule: its id is Tidy's message key (such as
// UNKNOWN_ELEMENT), with a short and a full description and help in text and Markdown. The
// common keys have descriptions of their own; any other key gets one made from its name and
// the text of its first message. A message without a key (one of Quillmark's own) gets a rule
// of its text.
struct CRuleText
{
    QString id;
    QString name; // the key in words, PascalCase, as SARIF's rule names are
    QString shortText;
    QString fullText;
    QString helpText;
    QString helpMarkdown;
};

// key: Tidy's key, or empty; text: the first message's text.
CRuleText RuleTextFor(const QByteArray& key, const QString& text);

// The rule's SARIF object (reportingDescriptor), with its default level.
QJsonObject RuleObject(const CRuleText& rule, const QString& level);
