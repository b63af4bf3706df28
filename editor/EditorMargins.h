// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

class CSourceEditor;
#include <QStringList>

// The editor's margins and caret line: line numbers in a margin as wide as the largest
// number needs (kept so as lines come and go and the zoom changes), the current line
// highlighted, and the marker margin's tooltip: the messages of the line under the pointer.
class CEditorMargins : public QObject
{
    Q_OBJECT
public:
    static constexpr int kNumberMargin = 0;
    using MessagesOnLine = std::function<QStringList(int line)>;

    // Becomes a child of editor; messagesOnLine answers the marker margin's tooltips.
    CEditorMargins(CSourceEditor& editor, int markerMargin, MessagesOnLine messagesOnLine);

    // Sizes the number margin for the current line count; cheap, so call it on every change.
    void Update();
    // Paper shows the text as the window's printout always did: without line numbers.
    void SetPrinting(bool printing);
    // The width the number margin needs for a line count, in pixels of the editor's zoomed font.
    int NumberMarginWidth(long lines) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSourceEditor& m_Editor;
    int m_MarkerMargin;
    MessagesOnLine m_MessagesOnLine;
    bool m_Printing = false;
    int m_Digits = 0;
    int m_Zoom = 0;
};
