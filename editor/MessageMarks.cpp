// SPDX-License-Identifier: MIT
#include "editor/MessageMarks.h"

#include "editor/SourceEditor.h"
#include "engine/TidyMessage.h"
#include "icons/Images.h"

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

} // namespace

CMessageMarks::CMessageMarks(CSourceEditor& editor) : m_Editor(editor)
{
    DefineLooks(false);
    for (int kind : kKinds) {
        const QImage icon = Images::StateImage(kind).pixmap(16, 16).toImage();
        m_Editor.DefineImageMarker(MarkerOf(kind), icon);
    }
    m_Editor.Send(SCI_SETMARGINTYPEN, kMarkerMargin, SC_MARGIN_SYMBOL);
    m_Editor.SetMarginWidth(kMarkerMargin, 18);
    m_Editor.Send(SCI_SETMARGINMASKN, kMarkerMargin,
                  (1 << kNoteMarker) | (1 << kWarningMarker) | (1 << kErrorMarker));
    m_Editor.Send(SCI_SETMARGINSENSITIVEN, kMarkerMargin, 0);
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
        m_Editor.Send(SCI_INDICSETSTYLE, text, INDIC_TEXTFORE);
        m_Editor.Send(SCI_INDICSETFORE, text, CSourceEditor::Bgr(colour));
        const unsigned long box = text + 1;
        m_Editor.Send(SCI_INDICSETSTYLE, box, INDIC_STRAIGHTBOX);
        m_Editor.Send(SCI_INDICSETFORE, box, CSourceEditor::Bgr(colour));
        m_Editor.Send(SCI_INDICSETALPHA, box, kBoxAlpha);
        m_Editor.Send(SCI_INDICSETOUTLINEALPHA, box, 0);
        m_Editor.Send(SCI_INDICSETUNDER, box, 1);
    }
}

void CMessageMarks::Clear()
{
    const long length = m_Editor.Send(SCI_GETLENGTH);
    for (int kind : kKinds) {
        for (int indicator : {IndicatorOf(kind), IndicatorOf(kind) + 1}) {
            m_Editor.Send(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
            m_Editor.Send(SCI_INDICATORCLEARRANGE, 0, length);
        }
        m_Editor.Send(SCI_MARKERDELETEALL, static_cast<unsigned long>(MarkerOf(kind)));
    }
    m_Marks.clear();
    m_ByLine.clear();
    m_Edited = false;
}

void CMessageMarks::Show(const std::vector<CMarkedMessage>& messages)
{
    Clear();
    const long length = m_Editor.Send(SCI_GETLENGTH);
    for (const CMarkedMessage& message : messages) {
        const long from = std::clamp<long>(std::min(message.range.start, message.range.end), 0, length);
        const long to = std::clamp<long>(std::max(message.range.start, message.range.end), 0, length);
        const int indicator = IndicatorOf(message.kind);
        if (to > from) {
            for (int i : {indicator, indicator + 1}) {
                m_Editor.Send(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(i));
                m_Editor.Send(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
            }
        }
        const int line = int(m_Editor.Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(from)));
        const int handle =
            int(m_Editor.Send(SCI_MARKERADD, static_cast<unsigned long>(line), MarkerOf(message.kind)));
        m_Marks.push_back({handle, message.text});
        m_ByLine[line].append(message.text);
    }
}

void CMessageMarks::UsePaperColours(bool colour)
{
    DefineLooks(!colour);
    // A lexer's colours turn grey on a printer without colour; the text stays black.
    m_Editor.Send(SCI_SETPRINTCOLOURMODE, colour ? SC_PRINT_NORMAL : SC_PRINT_BLACKONWHITE);
}

void CMessageMarks::UseScreenColours()
{
    DefineLooks(false);
    m_Editor.Send(SCI_SETPRINTCOLOURMODE, SC_PRINT_NORMAL);
}

QStringList CMessageMarks::MessagesOnLine(int line) const
{
    if (!m_Edited)
        return m_ByLine.value(line);
    // After an edit the markers have moved with their lines: ask the editor where each is.
    // Only a line that has a marker is worth the walk.
    if (m_Editor.Send(SCI_MARKERGET, static_cast<unsigned long>(line)) == 0)
        return {};
    QStringList texts;
    for (const Mark& mark : m_Marks) {
        if (m_Editor.Send(SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(mark.handle)) == line)
            texts << mark.text;
    }
    return texts;
}
