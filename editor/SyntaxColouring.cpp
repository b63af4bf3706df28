// SPDX-License-Identifier: MIT
#include "editor/SyntaxColouring.h"

#include "editor/SourceEditor.h"
#include "editor/WindowStyler.h"

#include <ILexer.h>
#include <LexerModule.h>
#include <SciLexer.h>

#include <QColor>
#include <utility>

// Lexilla's HTML module, which also holds its XML lexer; only this module is built.
extern const Lexilla::LexerModule lmHTML;
extern const Lexilla::LexerModule lmXML;

namespace {

// The elements and attributes of HTML: a tag or attribute outside the list is shown as unknown.
const char* const kHtmlWords =
    "a abbr address area article aside audio b base bdi bdo blockquote body br button canvas caption "
    "cite code col colgroup data datalist dd del details dfn dialog div dl dt em embed fieldset "
    "figcaption figure footer form h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe img input ins "
    "kbd label legend li link main map mark menu meta meter nav noscript object ol optgroup option "
    "output p param picture pre progress q rp rt ruby s samp script search section select slot small "
    "source span strong style sub summary sup table tbody td template textarea tfoot th thead time "
    "title tr track u ul var video wbr "
    "acronym applet basefont big center dir font frame frameset marquee nobr noframes strike tt "
    "abbr accept accept-charset accesskey action align alink allow allowfullscreen alt archive async "
    "autocapitalize autocomplete autofocus autoplay background bgcolor border cellpadding cellspacing "
    "charset checked cite class classid clear code codebase codetype color cols colspan compact "
    "content contenteditable controls coords crossorigin data datetime declare decoding default defer "
    "dir dirname disabled download draggable enctype enterkeyhint face for form formaction "
    "formenctype formmethod formnovalidate formtarget frame frameborder headers height hidden high "
    "href hreflang hspace http-equiv id inert inputmode integrity is ismap itemid itemprop itemref "
    "itemscope itemtype kind label lang language link list loading longdesc loop low marginheight "
    "marginwidth max maxlength media method min minlength multiple muted name nohref nomodule "
    "nonce noresize noshade novalidate nowrap open optimum pattern ping placeholder playsinline "
    "popover poster preload profile readonly referrerpolicy rel required rev reversed role rows "
    "rowspan rules sandbox scheme scope scrolling selected shape size sizes slot span spellcheck src "
    "srcdoc srclang srcset standby start step style summary tabindex target text title translate "
    "type usemap valign value valuetype version vlink vspace width wrap xml:lang xmlns";

const char* const kJavaScriptWords =
    "abstract async await boolean break byte case catch char class const continue debugger default "
    "delete do double else enum export extends false final finally float for function goto if "
    "implements import in instanceof int interface let long native new null of package private "
    "protected public return short static super switch synchronized this throw throws transient "
    "true try typeof var void volatile while with yield";

// Quillmark's colours for the lexers' styles; those left out draw as the default.
struct CStyleColour
{
    int style;
    QColor colour;
};
const CStyleColour kHtmlColours[] = {
    {SCE_H_TAG, QColor(0, 0, 160)},
    {SCE_H_TAGEND, QColor(0, 0, 160)},
    {SCE_H_TAGUNKNOWN, QColor(160, 0, 120)},
    {SCE_H_ATTRIBUTE, QColor(0, 112, 112)},
    {SCE_H_ATTRIBUTEUNKNOWN, QColor(150, 80, 0)},
    {SCE_H_NUMBER, QColor(0, 128, 0)},
    {SCE_H_DOUBLESTRING, QColor(128, 0, 128)},
    {SCE_H_SINGLESTRING, QColor(128, 0, 128)},
    {SCE_H_VALUE, QColor(128, 0, 128)},
    {SCE_H_OTHER, QColor(64, 64, 128)},
    {SCE_H_COMMENT, QColor(112, 112, 112)},
    {SCE_H_XCCOMMENT, QColor(112, 112, 112)},
    {SCE_H_ENTITY, QColor(128, 64, 0)},
    {SCE_H_XMLSTART, QColor(0, 0, 255)},
    {SCE_H_XMLEND, QColor(0, 0, 255)},
    {SCE_H_SCRIPT, QColor(0, 0, 128)},
    {SCE_H_CDATA, QColor(128, 64, 0)},
    {SCE_H_QUESTION, QColor(0, 0, 255)},
    {SCE_H_SGML_DEFAULT, QColor(0, 0, 128)},
    {SCE_H_SGML_COMMAND, QColor(0, 0, 128)},
    {SCE_H_SGML_1ST_PARAM, QColor(0, 96, 0)},
    {SCE_H_SGML_DOUBLESTRING, QColor(128, 0, 128)},
    {SCE_H_SGML_SIMPLESTRING, QColor(128, 0, 128)},
    {SCE_H_SGML_COMMENT, QColor(112, 112, 112)},
    {SCE_HJ_COMMENT, QColor(112, 112, 112)},
    {SCE_HJ_COMMENTLINE, QColor(112, 112, 112)},
    {SCE_HJ_COMMENTDOC, QColor(112, 112, 112)},
    {SCE_HJ_NUMBER, QColor(0, 128, 0)},
    {SCE_HJ_KEYWORD, QColor(0, 0, 160)},
    {SCE_HJ_DOUBLESTRING, QColor(128, 0, 128)},
    {SCE_HJ_SINGLESTRING, QColor(128, 0, 128)},
    {SCE_HJ_TEMPLATELITERAL, QColor(128, 0, 128)},
    {SCE_HJ_REGEX, QColor(128, 64, 0)},
};

} // namespace

CSyntaxColouring::CSyntaxColouring(CSourceEditor& editor)
    : m_Editor(editor), m_Font(editor.font()), m_Window(new CWindowStyler(editor))
{
    // Without a lexer the editor asks its owner to colour the text before every paint, and
    // while nobody does it counts the styles as changed each time: every line's layout is then
    // checked byte by byte, a long line's on every caret move. What is not coloured keeps its
    // style (plain, or the marks'), so it is declared done.
    QObject::connect(&editor, &CSourceEditor::styleNeeded, &editor, [this](Scintilla::Position end) {
        if (!m_Editor.HasLexer() && !m_Window->On())
            m_Editor.Send(SCI_STARTSTYLING, uptr_t(end));
    });
}

void CSyntaxColouring::Apply(SourceKind kind)
{
    Apply(kind, QByteArrayView());
}

void CSyntaxColouring::Apply(SourceKind kind, QByteArrayView text)
{
    m_Kind = kind;
    m_LongLines = HasLongLine(text);
    Update();
}

void CSyntaxColouring::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    Update();
}

bool CSyntaxColouring::Active() const
{
    return m_Editor.HasLexer() || m_Window->On();
}

bool CSyntaxColouring::Windowed() const
{
    return m_Window->On();
}

void CSyntaxColouring::SetFont(const QFont& font)
{
    m_Font = font;
    ApplyStyles();
}

void CSyntaxColouring::Update()
{
    const SourceKind wanted = m_Enabled ? m_Kind : SourceKind::Plain;
    const bool windowed = wanted != SourceKind::Plain && m_LongLines;
    if (wanted == m_Lexed && windowed == m_Window->On() && (wanted == SourceKind::Plain) == !Active())
        return;
    m_Lexed = wanted;
    m_Window->SetOn(windowed);
    // The editor takes the lexer over and releases it when it is replaced.
    Scintilla::ILexer5* lexer = nullptr;
    if (wanted == SourceKind::Html && !windowed)
        lexer = lmHTML.Create();
    else if (wanted == SourceKind::Xml && !windowed)
        lexer = lmXML.Create();
    m_Editor.Send(SCI_SETILEXER, 0, lexer);
    // The styles of the text were another lexer's, or the marks': the new lexer colours the
    // text from its start as it is shown.
    m_Editor.Send(SCI_CLEARDOCUMENTSTYLE);
    if (lexer) {
        m_Editor.Send(SCI_SETKEYWORDS, 0, wanted == SourceKind::Html ? kHtmlWords : "");
        m_Editor.Send(SCI_SETKEYWORDS, 1, kJavaScriptWords);
    }
    ApplyStyles();
}

void CSyntaxColouring::ApplyStyles()
{
    // Every style in the editor's face; a lexer's styles get their colours on top.
    m_Editor.SetTextFont(m_Font);
    if (m_Lexed == SourceKind::Plain)
        return;
    for (const CStyleColour& style : kHtmlColours)
        m_Editor.Send(SCI_STYLESETFORE, uptr_t(style.style), CSourceEditor::Bgr(style.colour));
}
