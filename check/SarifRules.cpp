// SPDX-License-Identifier: MIT
#include "check/SarifRules.h"

#include "check/StableHash.h"

#include <array>

namespace {

struct CKnownRule
{
    const char* key;
    const char* shortText;
    const char* help; // what it means and what to do, one or two sentences
};

// The messages Tidy gives most often on real sites.
constexpr std::array<CKnownRule, 22> kKnownRules{{
    {"MISSING_DOCTYPE", "The document has no <!DOCTYPE> declaration",
     "Without a doctype browsers render the page in quirks mode. Start the document with `<!DOCTYPE html>`."},
    {"MISSING_TITLE_ELEMENT", "The document has no <title> element",
     "Every HTML document needs a `<title>` in its `<head>`: it names the page in tabs, bookmarks and search "
     "results."},
    {"INSERTING_TAG", "An element was left out and is implied",
     "The markup relies on an element being implied (such as `<body>` or `<tbody>`); write it out to make "
     "the "
     "structure explicit."},
    {"DISCARDING_UNEXPECTED", "A tag appears where it is not allowed",
     "A start or end tag appears where the content model does not allow it, and Tidy drops it. Move it or "
     "remove "
     "it."},
    {"UNKNOWN_ELEMENT", "An element is not known to HTML",
     "The element is neither HTML nor a declared custom element. Check its spelling, or declare it with "
     "Tidy's "
     "`new-blocklevel-tags` or `new-inline-tags` options (a custom element needs a hyphen in its name)."},
    {"PROPRIETARY_ATTRIBUTE", "An attribute is not part of HTML",
     "The attribute belongs to no HTML standard. Use a `data-` attribute for data of your own, or remove "
     "it."},
    {"PROPRIETARY_ELEMENT", "An element is not part of a W3C standard",
     "The element belongs to a browser's extension of HTML, not to the standard; replace it with standard "
     "markup."},
    {"MISSING_ENDTAG_FOR", "An element is not closed",
     "An element that needs an end tag has none. Add the end tag where the element ends."},
    {"MISSING_ENDTAG_BEFORE", "An element is not closed before another starts",
     "An element is still open where another one that cannot be inside it begins. Close it first."},
    {"MISSING_STARTTAG", "An end tag has no start tag", "Add the start tag, or remove the end tag."},
    {"UNEXPECTED_ENDTAG", "An end tag does not match an open element",
     "The end tag closes an element that is not open here. Remove it, or fix the nesting."},
    {"UNEXPECTED_ENDTAG_IN", "An end tag appears inside another element",
     "The end tag closes an element that is not open inside the element named. Fix the nesting."},
    {"NESTED_EMPHASIS", "An emphasis element is nested in one of its kind",
     "The same inline element (such as `<b>` or `<em>`) is opened again inside itself, usually because an "
     "end "
     "tag is missing."},
    {"TRIM_EMPTY_ELEMENT", "An element is empty and is dropped",
     "An element that should have content has none; Tidy's cleaned output leaves it out."},
    {"MISSING_ATTRIBUTE", "An element lacks an attribute it needs",
     "Add the attribute named (such as `alt` on `<img>`, which describes the image to those who cannot see "
     "it)."},
    {"MISSING_ATTR_VALUE", "An attribute has no value", "Give the attribute a value, or remove it."},
    {"BAD_ATTRIBUTE_VALUE", "An attribute has a value it does not allow",
     "The value is not one the attribute accepts. Use one of its values."},
    {"REPEATED_ATTRIBUTE", "An attribute is given twice on one element",
     "Only one value of an attribute is kept; remove the others."},
    {"UNESCAPED_AMPERSAND", "An & is not written as &amp;", "Write a literal ampersand as `&amp;`."},
    {"UNKNOWN_ENTITY", "An & starts no known character reference",
     "Write a literal ampersand as `&amp;`, or correct the name of the character reference."},
    {"ANCHOR_NOT_UNIQUE", "An id or anchor name is used twice",
     "Ids and anchor names must be unique in a document; links to it reach only the first."},
    {"STRING_CONTENT_LOOKS", "What kind of HTML the document is",
     "A note of the HTML version Tidy found; it needs no change."},
}};

// "PROPRIETARY_ATTRIBUTE" as words: "Proprietary attribute", and as a name: "ProprietaryAttribute".
QString Words(const QByteArray& key)
{
    QString words = QString::fromLatin1(key).toLower().replace(u'_', u' ');
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QString PascalCase(const QByteArray& key)
{
    QString name;
    for (const QByteArray& part : key.split('_'))
        if (!part.isEmpty())
            name += QString::fromLatin1(part.left(1).toUpper() + part.mid(1).toLower());
    return name;
}

const CKnownRule* Known(const QByteArray& key)
{
    for (const CKnownRule& rule : kKnownRules)
        if (key == rule.key)
            return &rule;
    return nullptr;
}

} // namespace

CRuleText RuleTextFor(const QByteArray& key, const QString& text)
{
    CRuleText rule;
    if (key.isEmpty()) {
        // One of Quillmark's own messages: one rule per text, the id a hash of it, so that a
        // code-scanning service matches the same finding from one run to the next.
        rule.id = QStringLiteral("quillmark/%1").arg(StableHash(text.toUtf8()), 16, 16, QLatin1Char('0'));
        rule.name = QStringLiteral("QuillmarkMessage");
        rule.shortText = text;
        rule.fullText = text;
        rule.helpText = text;
        rule.helpMarkdown = text;
        return rule;
    }
    const QString tidyKey = QString::fromLatin1(key);
    rule.id = tidyKey;
    rule.name = PascalCase(key);
    const CKnownRule* known = Known(key);
    rule.shortText = known ? QString::fromUtf8(known->shortText) : Words(key);
    rule.fullText =
        QStringLiteral("%1. HTML Tidy's message %2, such as: %3").arg(rule.shortText, tidyKey, text);
    const QString what = known ? QString::fromUtf8(known->help) + u' ' : QString();
    const QString mute =
        QStringLiteral("To leave the message out, add `mute: %1` to Tidy's configuration file, "
                       "or its text to a filter file.")
            .arg(tidyKey);
    rule.helpMarkdown = QStringLiteral("%1%2\n\nHTML Tidy reports it as `%3`, for example: %4")
                            .arg(what, mute, tidyKey, text);
    rule.helpText = QString(rule.helpMarkdown).remove(u'`');
    return rule;
}

QJsonObject RuleObject(const CRuleText& rule, const QString& level)
{
    const auto text = [](const QString& value) { return QJsonObject{{QStringLiteral("text"), value}}; };
    return {{QStringLiteral("id"), rule.id},
            {QStringLiteral("name"), rule.name},
            {QStringLiteral("shortDescription"), text(rule.shortText)},
            {QStringLiteral("fullDescription"), text(rule.fullText)},
            {QStringLiteral("help"), QJsonObject{{QStringLiteral("text"), rule.helpText},
                                                 {QStringLiteral("markdown"), rule.helpMarkdown}}},
            {QStringLiteral("defaultConfiguration"), QJsonObject{{QStringLiteral("level"), level}}}};
}
