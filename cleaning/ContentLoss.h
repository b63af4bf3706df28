// SPDX-License-Identifier: MIT
#pragma once

#include "cleaning/PageOutline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <future>

class QDataStream;

// One kind of content that a page's rewrite (Tidy's cleaned text) leaves out.
struct CContentLoss
{
    enum class Kind : qint32
    {
        Element,      // count elements named element
        EmptyElement, // the same, each with nothing inside
        Attribute,    // the attribute on count elements named element
        Text,         // count characters of text; sample is the first piece of it
    };
    Kind kind = Kind::Element;
    QString element;
    QString attribute;
    qsizetype count = 0;
    QString sample;

    friend bool operator==(const CContentLoss&, const CContentLoss&) = default;
};

// What a comparison of a page with its rewrite found.
struct CLossReport
{
    bool compared = false; // false: no comparison was asked for or made
    // Not empty: one of the two could not be read (cleanedUnreadable says which), so what the
    // rewrite leaves out is not known.
    QString unreadable;
    bool cleanedUnreadable = false;
    bool asXml = false;
    QList<CContentLoss> losses; // elements first, then attributes, then text

    // Something is lost, or may be: the rewrite should not replace the page unasked.
    bool LosesContent() const { return compared && (!unreadable.isEmpty() || !losses.isEmpty()); }
    // For people: "Tidy's cleaned text leaves out: 2 × <my-card>, 1 × empty <i>, ...", or why
    // it is not known; empty when nothing is lost.
    QString Sentence() const;
};

QDataStream& operator<<(QDataStream& out, const CLossReport& report);
QDataStream& operator>>(QDataStream& in, CLossReport& report);

// Compares a page with its cleaned text: elements by name and count, attributes by element
// and name, and the text's characters (white space left out) in order, both read by the
// HTML5 parser (or, for XML, by libxml2). What is only added, reordered within the rules
// (implied <html>, <head>, <body>, <tbody>, end tags), or written otherwise (case, quotes,
// entities, white space, indentation) never counts. Memory and time are bounded per page
// (cleaning/PageOutline.h); a page past them counts as one that could not be read.
CLossReport FindContentLoss(QByteArrayView original, QByteArrayView cleaned, bool asXml);

// The same comparison, begun before the cleaned text exists: the page is read on a thread of
// its own from construction on, while Tidy runs, and Finish compares the cleaned text with
// it. A page larger than kOverlapBytes is read in Finish instead, after Tidy has freed its
// document, so that a large page's trees are never held at once.
class CLossCheck
{
public:
    static constexpr qsizetype kOverlapBytes = qsizetype(16) << 20;

    // asXml: how the page is expected to be read; Finish reads it again if Tidy read it
    // otherwise.
    CLossCheck(const QByteArray& original, bool asXml);
    ~CLossCheck(); // waits for the page's reading
    CLossCheck(const CLossCheck&) = delete;
    CLossCheck& operator=(const CLossCheck&) = delete;

    CLossReport Finish(QByteArrayView cleaned, bool asXml);

private:
    QByteArray m_Original;
    bool m_AsXml;
    std::future<CPageOutline> m_Outline;
};
