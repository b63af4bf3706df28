// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QObject>

class CSourceEditor;

// Tells when the editor's text has changed, cheaply even in a text of many megabytes.
//
// While no assistive technology is active, the editor is asked only for the notices it sends
// before a change (which CModifiedTracker and CMessagePlaces live on); changed() follows once
// control is back in the event loop, one signal for any number of changes made in between. While
// assistive technology is active the editor reports everything again, so that a screen reader
// hears each change (CEditorAccessibility), and changed() still comes the same way.
//
// Typed into the markup of a very long line (a minified page), the new text first has the style
// new text gets, so the line would be laid out once for the caret and again once the lexer has
// coloured it. For such a change the editor reports this one change in full, and the line is
// coloured within the change, so that it is laid out once.
//
// With the reports reduced, the editor's modified() signal does not come after a change, so
// connect to changed() instead. Code that must know the state at once, before the event loop
// runs, asks for it directly (CModifiedTracker::IsModified is current as soon as a change is made).
class CEditorChangeNotifier : public QObject, private QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    // Becomes a child of editor and sets its event mask.
    explicit CEditorChangeNotifier(CSourceEditor& editor);
    ~CEditorChangeNotifier() override;
    CEditorChangeNotifier(const CEditorChangeNotifier&) = delete;
    CEditorChangeNotifier& operator=(const CEditorChangeNotifier&) = delete;

    // The editor's modification event mask for the given accessibility state.
    static int EventMask(bool accessibilityActive);

signals:
    // The text changed since the last changed(); the change is complete.
    void changed();

private:
    void accessibilityActiveChanged(bool active) override;
    // The event mask for the state; not virtual, so that the constructor can call it.
    void ApplyAccessibility(bool active);
    void OnModified(int position, int type, int length);
    // True when the change about to be made is typing or a deletion at the caret in a line so
    // long that colouring it within the change pays.
    bool ColourWithChange(int position, int type, int length) const;
    void ColourChangedLine(int position);
    void SetEventMask(bool withChanges);
    void Deliver();

    CSourceEditor& m_Editor;
    bool m_Pending = false;
    bool m_AccessibilityActive = false;
    bool m_ColourAfterChange = false;
};
