// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QObject>
#include <map>
#include <vector>

class CSourceEditor;

// A line this long or longer (a minified page) is not given to the lexer: Lexilla's HTML lexer
// colours a changed line again from its start, a second per keystroke in a line of 20 MB.
constexpr qsizetype kLongLine = qsizetype(64) * 1024;

// True when a line of text is kLongLine or longer.
bool HasLongLine(QByteArrayView text);

// The styles of text[from, to) as HTML or XML markup, in the HTML lexer's style numbers (so that
// the lexer's colours apply), read as though text starts at from outside a tag. Tags, their
// names, attributes and quoted values, comments, declarations and entities; no script.
std::vector<char> MarkupStyles(QByteArrayView text, qsizetype from, qsizetype to);

// Colours a text that holds a very long line without a lexer: each line is styled by
// MarkupStyles, a long line only in a window around its shown stretch, which
// follows the view as it scrolls. So a keystroke or a scroll costs what is shown, not the line.
// Becomes a child of the editor; does nothing until switched on.
class CWindowStyler : public QObject
{
    Q_OBJECT
public:
    explicit CWindowStyler(CSourceEditor& editor);

    void SetOn(bool on);
    bool On() const { return m_On; }

private:
    void OnStyleNeeded(qint64 end);
    // Styles the window around what is shown of each long line on screen, where not done yet.
    void StyleShownLines();
    // Styles the stretch of a line around what is shown of it; false when it is not on screen.
    void StyleLine(qint64 line, bool wholeIfShort);
    void Apply(qint64 from, qint64 to, qint64 stateFrom);

    CSourceEditor& m_Editor;
    bool m_On = false;
    // The window styled in each long line since the text last changed.
    std::map<qint64, std::pair<qint64, qint64>> m_Styled;
};
