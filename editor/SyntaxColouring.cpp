#include "editor/SyntaxColouring.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

CSyntaxColouring::CSyntaxColouring(QsciScintilla& editor)
    : m_Editor(editor), m_Html(new QsciLexerHTML(&editor)), m_Xml(new QsciLexerXML(&editor)),
      m_Font(editor.font())
{
}

CSyntaxColouring::~CSyntaxColouring() = default;

void CSyntaxColouring::Apply(SourceKind kind)
{
    m_Kind = kind;
    Update();
}

void CSyntaxColouring::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    Update();
}

bool CSyntaxColouring::Active() const
{
    return m_Editor.lexer() != nullptr;
}

void CSyntaxColouring::SetFont(const QFont& font)
{
    m_Font = font;
    Update();
}

void CSyntaxColouring::UseEditorFont(QsciLexer& lexer) const
{
    lexer.setDefaultFont(m_Font);
    lexer.setFont(m_Font, -1);
}

void CSyntaxColouring::Update()
{
    QsciLexer* wanted = nullptr;
    if (m_Enabled && m_Kind == SourceKind::Html)
        wanted = m_Html;
    else if (m_Enabled && m_Kind == SourceKind::Xml)
        wanted = m_Xml;
    if (wanted) {
        UseEditorFont(*wanted);
        if (m_Editor.lexer() != wanted)
            m_Editor.setLexer(wanted);
        return;
    }
    if (m_Editor.lexer())
        m_Editor.setLexer(nullptr);
    m_Editor.setFont(m_Font);
    // setFont sets only the plain and default styles; the marking style needs the same
    // face, or its bold is drawn in the default font without bold, on screen and paper.
    m_Editor.SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
}
