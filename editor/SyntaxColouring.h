#pragma once

#include "editor/SourceKind.h"

#include <QFont>

class CSourceEditor;

// Colours the editor's text with Lexilla's HTML or XML lexer, as the file's kind asks, in
// Quillmark's colours and the editor's face and size for every style. A plain file, or colouring
// turned off, leaves the editor without a lexer: then one style of the editor's own marks
// messages (CMessageMarker). Colouring is formatting only: the text is never touched.
class CSyntaxColouring
{
public:
    explicit CSyntaxColouring(CSourceEditor& editor);
    CSyntaxColouring(const CSyntaxColouring&) = delete;
    CSyntaxColouring& operator=(const CSyntaxColouring&) = delete;

    // Sets the lexer for a file of that kind; cheapest while the editor is empty (the
    // lexer then has nothing to colour until the text comes).
    void Apply(SourceKind kind);
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_Enabled; }
    SourceKind Kind() const { return m_Kind; }
    // True while a lexer colours the text.
    bool Active() const;
    // The face every style draws with.
    void SetFont(const QFont& font);

private:
    void Update();

    CSourceEditor& m_Editor;
    QFont m_Font;
    SourceKind m_Kind = SourceKind::Plain;
    SourceKind m_Lexed = SourceKind::Plain; // the kind whose lexer the editor has
    bool m_Enabled = true;
};
