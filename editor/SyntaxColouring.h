// SPDX-License-Identifier: MIT
#pragma once

#include "editor/SourceKind.h"

#include <QByteArrayView>
#include <QFont>

class CSourceEditor;
class CWindowStyler;

// Colours the editor's text with Lexilla's HTML or XML lexer, as the file's kind asks, in
// Quillmark's colours and the editor's face and size for every style. A text with a very long
// line (a minified page) is coloured without the lexer, around what is shown (CWindowStyler). A
// plain file, or colouring turned off, leaves the editor without a lexer: then one style of the
// editor's own marks messages (CMessageMarker). Colouring is formatting only: the text is never
// touched.
class CSyntaxColouring
{
public:
    explicit CSyntaxColouring(CSourceEditor& editor);
    CSyntaxColouring(const CSyntaxColouring&) = delete;
    CSyntaxColouring& operator=(const CSyntaxColouring&) = delete;

    // Sets the lexer for a file of that kind; cheapest while the editor is empty (the
    // lexer then has nothing to colour until the text comes).
    void Apply(SourceKind kind);
    // The same for a file whose text is text, which may hold a very long line.
    void Apply(SourceKind kind, QByteArrayView text);
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_Enabled; }
    SourceKind Kind() const { return m_Kind; }
    // True while a lexer, or the window styler, colours the text.
    bool Active() const;
    // True while the text is coloured around what is shown only.
    bool Windowed() const;
    // The face every style draws with.
    void SetFont(const QFont& font);

private:
    void Update();
    void ApplyStyles();

    CSourceEditor& m_Editor;
    QFont m_Font;
    SourceKind m_Kind = SourceKind::Plain;
    SourceKind m_Lexed = SourceKind::Plain; // the kind whose colours the editor has
    CWindowStyler* m_Window = nullptr;      // a child of the editor
    bool m_LongLines = false;               // the text holds a very long line
    bool m_Enabled = true;
};
