#pragma once

#include <QAccessible>
#include <QObject>

class QsciScintilla;

// Tells when the editor's text has changed, cheaply even in a text of many megabytes.
//
// For every insertion and deletion it reports, QScintilla first counts the characters from
// the start of the text to the change, for assistive technology, whether or not any is in
// use: tens of milliseconds per keystroke in a large file. So, while no assistive technology
// is active, the editor is asked only for the notices it sends before a change (which
// CModifiedTracker lives on); changed() follows once control is back in the event loop,
// one signal for any number of changes made in between. While assistive technology is
// active the editor reports everything again, so that a screen reader hears each change
// (at QScintilla's own cost), and changed() still comes the same way.
//
// The same holds for the caret: once the editor has been shown, Qt has made QScintilla's
// accessible object for it (even with no assistive technology in use), and that object
// counts the characters up to the caret on every update of the editor's view. While no
// assistive technology is active the editor is given a plain accessible object instead,
// and QScintilla's own is made again when one becomes active.
//
// A change in a very long line (a minified page) costs seconds, since Scintilla lays the whole
// line out again, measuring every piece of it, and the lexer colours the whole line again.
// Typed into markup, the new text first has the style new text gets, so Scintilla lays the
// line out once for the caret and again once the lexer has coloured it. For such a change the
// editor reports this one change in full, and the line is coloured within the change, so that
// it is laid out once. Scintilla's cache of measured pieces is enlarged for such lines too.
//
// With the reports reduced, QsciScintilla's textChanged and linesChanged signals are not
// emitted (they come from the reports after a change), so connect to changed() instead.
// Code that must know the state at once, before the event loop runs, asks for it directly
// (CModifiedTracker::IsModified is current as soon as a change is made).
class CEditorChangeNotifier : public QObject, private QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    // Becomes a child of editor and sets its event mask.
    explicit CEditorChangeNotifier(QsciScintilla& editor);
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
    // Drops the editor's accessible object, so that the next one is made for the new state.
    void RenewAccessible();
    void OnModified(int position, int type, int length);
    // True when the change about to be made is typing or a deletion at the caret in a line so
    // long that colouring it within the change pays.
    bool ColourWithChange(int position, int type, int length) const;
    void ColourChangedLine(int position);
    void SetEventMask(bool withChanges);
    void Deliver();

    QsciScintilla& m_Editor;
    bool m_Pending = false;
    bool m_AccessibilityActive = false;
    bool m_ColourAfterChange = false;
};
