// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>

class CSourceEditor;

// What a screen reader reads of the editor: its text, caret and selection in characters (UTF-16
// units, as Qt counts them), and each change as it is made. Scintilla positions are bytes, so
// while assistive technology is active the editor keeps an index of each line's first character
// and a position is converted from its line's start only.
//
// While no assistive technology is active the editor has a plain accessible object without any
// of this: Qt makes the editor's object as soon as it is shown, whether or not anything reads it,
// and asks it on every update of the view. The text object is made when one becomes active.
class CEditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CEditorAccessible(CSourceEditor& editor);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    CSourceEditor& Editor() const;
};

// Gives the editor its accessible object (the plain one, or CEditorAccessible while assistive
// technology is active) and tells assistive technology of every change, caret move and
// selection. Becomes a child of the editor.
class CEditorAccessibility : public QObject, private QAccessible::ActivationObserver
{
    Q_OBJECT
public:
    explicit CEditorAccessibility(CSourceEditor& editor);
    ~CEditorAccessibility() override;
    CEditorAccessibility(const CEditorAccessibility&) = delete;
    CEditorAccessibility& operator=(const CEditorAccessibility&) = delete;

    // A byte position as a character offset, and back (either clamped to the text).
    static int OffsetOf(const CSourceEditor& editor, qint64 position);
    static qint64 PositionOf(const CSourceEditor& editor, int offset);
    bool Active() const { return m_Active; }

    // Where the notices go: Qt's accessibility, which passes them on only while a screen reader
    // is really there. Tests hear them here.
    using Listener = void (*)(QAccessibleEvent* event);
    static void SetListener(Listener listener);

private:
    void accessibilityActiveChanged(bool active) override;
    void Apply(bool active);
    void OnModified(int type, qint64 position, const QByteArray& text);
    void OnUpdate(int updated);

    CSourceEditor& m_Editor;
    bool m_Active = false;
};
