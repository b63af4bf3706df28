// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <vector>

// What a page holds as a browser's parser reads it, for telling what a rewrite of it left
// out: each element by name (with how many of them hold nothing), each attribute by its
// element and name, and the text's characters in order without white space. HTML is read
// by gumbo (the HTML5 tree builder, so implied <html>, <head>, <body> and <tbody> are there
// on both sides), XML by libxml2's streaming reader.
//
// Bounds: the parse of one page may hold at most ParseMemoryLimit() bytes of tree (about 18
// bytes per byte of dense HTML: 6 GiB reads a page of about 350 MB) and run at most
// ParseTimeLimitMs() (gumbo slows with the square of the nesting depth); past either, the
// page counts as one that could not be read. The tree is freed as soon as its outline is
// taken, so a comparison holds one tree at a time; XML is never held as a tree.
struct CPageOutline
{
    struct CElementCount
    {
        qsizetype all = 0;
        qsizetype empty = 0; // with no element and no text inside
    };
    QHash<QByteArray, CElementCount> elements; // by name, in lower case for HTML
    QHash<QByteArray, qsizetype> attributes;   // by AttributeKey(element, attribute)
    QByteArray text;                           // UTF-8, white space left out
    // For samples of the text: true where white space (or an element's edge) came before
    // that byte of text.
    std::vector<bool> spaceBefore;
    QString failure; // not empty: the page could not be read, and why

    static QByteArray AttributeKey(const QByteArray& element, const QByteArray& attribute)
    {
        return element + ' ' + attribute;
    }
};

CPageOutline OutlineOfHtml(QByteArrayView page);
CPageOutline OutlineOfXml(QByteArrayView page);

// The limits on one parse, for a page of pageBytes.
qsizetype ParseMemoryLimit();
qint64 ParseTimeLimitMs(qsizetype pageBytes);
// Tests lower them; 0 restores the defaults.
void SetParseLimits(qsizetype memoryBytes, qint64 timeMs);

namespace PageOutlineDetail {
// Appends the UTF-8 text's characters that are not white space (Unicode's White_Space) to
// the outline's text, noting where white space was left out.
void AppendText(CPageOutline& outline, const char* text, qsizetype length, bool& pendingSpace);
// Why a parse was stopped after timeMs.
QString TookTooLong(qint64 timeMs);
// True when the UTF-8 text holds a character that is not white space.
bool HoldsText(const char* text, qsizetype length);
// A page that starts with a UTF-16 byte-order mark, as UTF-8 (gumbo reads only UTF-8, and
// Tidy reads such a page as UTF-16); empty for any other page, which gumbo reads as it is,
// each byte that is not UTF-8 as U+FFFD.
QByteArray Utf16AsUtf8(QByteArrayView page);
} // namespace PageOutlineDetail
