// SPDX-License-Identifier: MIT
// A message's place in the editor, the marks of a file's messages, and printing them.
#include "app/MainDialog.h"
#include "editor/SourceEditor.h"

#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "editor/EditorMargins.h"
#include "editor/MessageMarks.h"
#include "editor/MessagePosition.h"
#include "editor/SyntaxColouring.h"
#include "engine/TidyRun.h"
#include "printing/SourcePrinter.h"
#include "resources/Strings.h"
#include "results/ResultsStore.h"
#include "views/ResultsTree.h"

#include <QLabel>
#include <QPrinter>

// ---- Show source

void CMainDialog::ShowNodeSource(CResultNode node)
{
    CResultNode fileNode;
    if (!node || !OpenNodeFile(node, fileNode))
        return;
    // The editor is shown before it is marked and scrolled: coming into view it lays its
    // lines out anew, and the one line of a minified page takes long to lay out.
    UpdateControls();
    HighlightMessages(fileNode, QColor(255, 0, 0));
    const CTidyMessage message = ParseMessagePosition(node);
    m_StatusLine->setText(message.Text);
    UpdateControls();
}

CTidyMessage CMainDialog::ParseMessagePosition(CResultNode node)
{
    // A message row's place is its record's; any other row (a file, an error) has none.
    CTidyMessage message;
    if (node.IsMessage())
        message = m_Store.MessageOf(node);
    else
        message.Text = m_Store.NodeText(node);
    if (message.Line != 0 || message.Column != 0) {
        const std::optional<CByteRange> range =
            LocateMessages(m_Store.Parent(node), {{message.Line, message.Column}}).front();
        if (!range) {
            // Its place is no longer in the text: the selection stays rather than show a wrong one.
            message.Start = int(m_Editor->Send(SCI_GETSELECTIONSTART));
            message.End = int(m_Editor->Send(SCI_GETSELECTIONEND));
            message.Text = FormatText(Str::MessagePlaceGone, {message.Text});
            return message;
        }
        message.Start = range->start;
        message.End = range->end;
    }
    m_Editor->Send(SCI_SETSEL, message.Start, message.End);
    return message;
}

void CMainDialog::HighlightMessages(CResultNode fileNode, const QColor& colour)
{
    if (!fileNode)
        return;
    const std::vector<std::optional<CByteRange>> located =
        LocateMessages(fileNode, MessagePlacesOf(fileNode));
    std::vector<CByteRange> errors;
    std::vector<CMarkedMessage> marked;
    size_t next = 0; // located follows the shown messages that name a place, in order
    for (int row = 0; row < m_Store.ChildCount(fileNode); ++row) {
        const CResultNode child = m_Store.Child(fileNode, row);
        if (!m_Store.MessageOf(child).HasLocation())
            continue;
        const std::optional<CByteRange>& range = located[next++];
        if (!range)
            continue;
        const int kind = m_Store.GetNodeState(child);
        marked.push_back({*range, kind, m_Store.NodeText(child)});
        if (kind == Kind::Error)
            errors.push_back(*range);
    }
    m_Marks->Show(marked);
    m_MarksShown = true;
    // Errors keep their bold red style where no lexer owns the styles.
    if (m_Colouring->Active())
        return;
    // Marks made before go: they may be of messages that a later run no longer found.
    m_Marker.ClearAll(*m_Editor);
    m_Marker.SetColour(*m_Editor, colour);
    m_Marker.MarkRanges(*m_Editor, errors);
}

std::vector<CLineColumn> CMainDialog::MessagePlacesOf(CResultNode fileNode) const
{
    std::vector<CLineColumn> places;
    for (int row = 0; row < m_Store.ChildCount(fileNode); ++row) {
        const CStoredMessage& message = *m_Store.Message(m_Store.Child(fileNode, row));
        if (message.HasLocation())
            places.push_back({message.line, message.column});
    }
    return places;
}

std::vector<CByteRange> CMainDialog::MessageRangesOf(CResultNode fileNode) const
{
    // In the order of MessagePlacesOf; none at all unless every one is known.
    std::vector<CByteRange> ranges;
    for (int row = 0; row < m_Store.ChildCount(fileNode); ++row) {
        const CStoredMessage& message = *m_Store.Message(m_Store.Child(fileNode, row));
        if (!message.HasLocation())
            continue;
        if (!message.HasRange())
            return {};
        ranges.push_back({int(message.start), int(message.end)});
    }
    return ranges;
}

std::vector<std::optional<CByteRange>> CMainDialog::LocateMessages(CResultNode fileNode,
                                                                   const std::vector<CLineColumn>& places)
{
    // Only the places of the file in the editor are followed through edits; another node
    // (none reaches here) is placed afresh.
    CMessagePlaces fresh;
    CMessagePlaces& known = fileNode == m_EditedNode ? m_Places : fresh;
    // In the text checked the run's own ranges hold; edits since are followed from them.
    return known.Locate(
        *m_Editor, m_Store.CheckedDigest(fileNode), places, [&] { return MessagePlacesOf(fileNode); },
        ConfiguredTabSize(m_ConfigFileName), [&] { return MessageRangesOf(fileNode); });
}

void CMainDialog::OnShowSource()
{
    ShowNodeSource(m_Tree->CurrentNode());
}

void CMainDialog::OnTreeDoubleClicked(CResultNode)
{
    ShowNodeSource(m_Tree->CurrentNode());
}

// ---- Printing

void CMainDialog::OnPrintHtml()
{
    QPrinter printer(QPrinter::HighResolution);
    // The name a printout to a file is offered under; the job itself is named as the program.
    printer.setDocName(DisplayPath(FileNameOf(m_EditedFile.Path)));
    if (!m_Prompts.ChoosePrinter(printer))
        return;
    if (!m_PrintFont)
        m_PrintFont = m_Editor->font();
    // Called twice: the paper's colour first, then the screen's again.
    bool forPaper = true;
    const int pages = PrintSource(printer, *m_Editor, m_EditedFile.Path, *m_PrintFont,
                                  [this, &forPaper](const QColor& colour) {
                                      if (forPaper)
                                          m_Marks->UsePaperColours(colour != QColor(0, 0, 0));
                                      else
                                          m_Marks->UseScreenColours();
                                      m_Margins->SetPrinting(forPaper);
                                      forPaper = false;
                                      HighlightMessages(m_EditedNode, colour);
                                  });
    if (pages < 0)
        m_Prompts.Error(QString::fromUtf8(Str::PrintFailed));
}
