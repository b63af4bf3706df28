#include "editor/MessageMarks.h"

#include "engine/TidyMessage.h"
#include "icons/Images.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
// Indicators 8 and up are the container's; two per kind: the text colour and the box.
// A higher number is drawn over a lower one, so where marks overlap the most severe shows.
constexpr int kFirstIndicator = 8;
constexpr int kKinds[] = {Kind::Error, Kind::Warning, Kind::Info};
constexpr int kBoxAlpha = 40;

int KindIndex(int kind)
{
    switch (kind) {
    case Kind::Error:
        return 2;
    case Kind::Warning:
        return 1;
    default:
        return 0;
    }
}

long Send(QsciScintilla& editor, unsigned int message, unsigned long w = 0, long l = 0)
{
    return editor.SendScintilla(message, w, l);
}
} // namespace

CMessageMarks::CMessageMarks(QsciScintilla& editor) : m_Editor(editor)
{
    DefineLooks(false);
    for (int kind : kKinds) {
        const QImage icon = Images::StateImage(kind).pixmap(16, 16).toImage();
        m_Editor.markerDefine(icon, MarkerOf(kind));
    }
    m_Editor.setMarginType(kMarkerMargin, QsciScintilla::SymbolMargin);
    m_Editor.setMarginWidth(kMarkerMargin, 18);
    m_Editor.setMarginMarkerMask(kMarkerMargin,
                                 (1 << kNoteMarker) | (1 << kWarningMarker) | (1 << kErrorMarker));
    m_Editor.setMarginSensitivity(kMarkerMargin, false);
}

int CMessageMarks::IndicatorOf(int kind)
{
    return kFirstIndicator + 2 * KindIndex(kind);
}

int CMessageMarks::MarkerOf(int kind)
{
    switch (kind) {
    case Kind::Error:
        return kErrorMarker;
    case Kind::Warning:
        return kWarningMarker;
    default:
        return kNoteMarker;
    }
}

QColor CMessageMarks::ColourOf(int kind)
{
    switch (kind) {
    case Kind::Error:
        return QColor(255, 0, 0);
    case Kind::Warning:
        return QColor(176, 96, 0);
    default:
        return QColor(0, 80, 200);
    }
}

void CMessageMarks::DefineLooks(bool black)
{
    for (int kind : kKinds) {
        const QColor colour = black ? QColor(0, 0, 0) : ColourOf(kind);
        const auto text = static_cast<unsigned long>(IndicatorOf(kind));
        Send(m_Editor, QsciScintilla::SCI_INDICSETSTYLE, text, QsciScintilla::INDIC_TEXTFORE);
        m_Editor.SendScintilla(QsciScintilla::SCI_INDICSETFORE, text, colour);
        const unsigned long box = text + 1;
        Send(m_Editor, QsciScintilla::SCI_INDICSETSTYLE, box, QsciScintilla::INDIC_STRAIGHTBOX);
        m_Editor.SendScintilla(QsciScintilla::SCI_INDICSETFORE, box, colour);
        Send(m_Editor, QsciScintilla::SCI_INDICSETALPHA, box, kBoxAlpha);
        Send(m_Editor, QsciScintilla::SCI_INDICSETOUTLINEALPHA, box, 0);
        Send(m_Editor, QsciScintilla::SCI_INDICSETUNDER, box, 1);
    }
}

void CMessageMarks::Clear()
{
    const long length = Send(m_Editor, QsciScintilla::SCI_GETLENGTH);
    for (int kind : kKinds) {
        for (int indicator : {IndicatorOf(kind), IndicatorOf(kind) + 1}) {
            Send(m_Editor, QsciScintilla::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
            Send(m_Editor, QsciScintilla::SCI_INDICATORCLEARRANGE, 0, length);
        }
        Send(m_Editor, QsciScintilla::SCI_MARKERDELETEALL, static_cast<unsigned long>(MarkerOf(kind)));
    }
    m_Marks.clear();
    m_ByLine.clear();
    m_Edited = false;
}

void CMessageMarks::Show(const std::vector<CMarkedMessage>& messages)
{
    Clear();
    const long length = Send(m_Editor, QsciScintilla::SCI_GETLENGTH);
    for (const CMarkedMessage& message : messages) {
        const long from = std::clamp<long>(std::min(message.range.start, message.range.end), 0, length);
        const long to = std::clamp<long>(std::max(message.range.start, message.range.end), 0, length);
        const int indicator = IndicatorOf(message.kind);
        if (to > from) {
            for (int i : {indicator, indicator + 1}) {
                Send(m_Editor, QsciScintilla::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(i));
                Send(m_Editor, QsciScintilla::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from),
                     to - from);
            }
        }
        const int line =
            int(Send(m_Editor, QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from)));
        const int handle = int(Send(m_Editor, QsciScintilla::SCI_MARKERADD, static_cast<unsigned long>(line),
                                    MarkerOf(message.kind)));
        m_Marks.push_back({handle, message.text});
        m_ByLine[line].append(message.text);
    }
}

void CMessageMarks::UsePaperColours(bool colour)
{
    DefineLooks(!colour);
    // A lexer's colours turn grey on a printer without colour; the text stays black.
    Send(m_Editor, QsciScintilla::SCI_SETPRINTCOLOURMODE,
         colour ? QsciScintilla::SC_PRINT_NORMAL : QsciScintilla::SC_PRINT_BLACKONWHITE);
}

void CMessageMarks::UseScreenColours()
{
    DefineLooks(false);
    Send(m_Editor, QsciScintilla::SCI_SETPRINTCOLOURMODE, QsciScintilla::SC_PRINT_NORMAL);
}

QStringList CMessageMarks::MessagesOnLine(int line) const
{
    if (!m_Edited)
        return m_ByLine.value(line);
    // After an edit the markers have moved with their lines: ask the editor where each is.
    // Only a line that has a marker is worth the walk.
    if (Send(m_Editor, QsciScintilla::SCI_MARKERGET, static_cast<unsigned long>(line)) == 0)
        return {};
    QStringList texts;
    for (const Mark& mark : m_Marks) {
        if (Send(m_Editor, QsciScintilla::SCI_MARKERLINEFROMHANDLE,
                 static_cast<unsigned long>(mark.handle)) == line)
            texts << mark.text;
    }
    return texts;
}
