// The editor's own commands: find, go to line, neighbour messages, zoom, colouring.
#include "app/MainDialog.h"
#include "editor/SourceEditor.h"

#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "editor/FindDialog.h"
#include "editor/GoToLineDialog.h"
#include "editor/SyntaxColouring.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"
#include "views/ResultsTree.h"
#include "views/TreeSummary.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>

// ---- Editor commands

CFindDialog* CMainDialog::FindDialog()
{
    // Made once and then kept, so the search text and options last from one use to the next. The
    // connection belongs in this branch: made on each call, it would show every status several
    // times. The window is the parent and deletes the dialog.
    if (!m_FindDialog) {
        m_FindDialog = new CFindDialog(*m_Search, this);
        connect(m_FindDialog, &CFindDialog::status, m_StatusBar,
                [this](const QString& text) { m_StatusBar->showMessage(text, 5000); });
    }
    return m_FindDialog;
}

void CMainDialog::OnFind(bool replace)
{
    // A selection within one line is what the person wants to look for.
    const QString selected = m_Editor->SelectedText();
    FindDialog()->Start(selected.contains(u'\n') || selected.contains(u'\r') ? QString() : selected, replace);
}

void CMainDialog::OnFindNext(bool forward)
{
    // With nothing to look for yet, the find dialog opens instead. With a text but no file in the
    // editor nothing happens.
    if (FindDialog()->Options().text.isEmpty())
        OnFind(false);
    else if (!m_EditedFile.Path.isEmpty())
        FindDialog()->FindNext(forward);
}

void CMainDialog::OnGoToLine()
{
    if (m_EditedFile.Path.isEmpty())
        return;
    int line = 0, index = 0;
    m_Editor->CaretLineIndex(line, index);
    CGoToLineDialog dialog(m_Editor->Lines(), line + 1, this);
    if (m_Prompts.RunDialog(dialog) != QDialog::Accepted)
        return;
    const unsigned long target = static_cast<unsigned long>(dialog.Line() - 1);
    m_Editor->Send(SCI_ENSUREVISIBLEENFORCEPOLICY, target);
    m_Editor->Send(SCI_GOTOLINE, target);
    m_Editor->setFocus();
}

void CMainDialog::OnNeighbourMessage(bool forward)
{
    const CResultNode next = NeighbourMessage(m_Store, m_Tree->CurrentNode(), forward);
    if (!next)
        return;
    m_Tree->SetCurrentNode(next);
    m_Tree->ScrollToNode(next);
    ShowNodeSource(next);
}

void CMainDialog::OnZoom(int step)
{
    if (step > 0)
        m_Editor->Send(SCI_ZOOMIN);
    else if (step < 0)
        m_Editor->Send(SCI_ZOOMOUT);
    else
        m_Editor->ZoomTo(0);
}

void CMainDialog::OnSyntaxColouring()
{
    // HighlightMessages must come after the switch: it asks whether a lexer is active and gives
    // errors the bold style only when none is.
    m_Colouring->SetEnabled(!m_Colouring->Enabled());
    // The marks are made again for the styles as they now are.
    if (!m_EditedFile.Path.isEmpty() && m_EditedNode)
        HighlightMessages(m_EditedNode, QColor(255, 0, 0));
}

bool CMainDialog::HtmlProfileOn() const
{
    return m_Store.UseProfile();
}

// The profile's messages show or hide at once, in the tree, the counts and the summary.
void CMainDialog::OnHtmlProfile()
{
    m_Store.SetUseProfile(!m_Store.UseProfile());
    // Tidy's own reading of newer and custom elements is the run's: it changes with the next.
    m_StatusBar->showMessage(QString::fromUtf8(Str::ProfileNextRun), 10000);
    UpdateControls();
}

void CMainDialog::OnEdit(int message)
{
    m_Editor->Send(unsigned(message));
    m_Editor->setFocus();
}

void CMainDialog::ReadEditState(CCommandState& state) const
{
    state.canUndo = m_Editor->Send(SCI_CANUNDO) != 0;
    state.canRedo = m_Editor->Send(SCI_CANREDO) != 0;
    state.selection = m_Editor->Send(SCI_GETSELECTIONEMPTY) == 0;
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    state.canPaste = m_Editor->Send(SCI_CANPASTE) != 0 && clipboard && clipboard->hasText();
}

void CMainDialog::OnCompareBeforeReplacing()
{
    m_CompareBeforeReplacing = !m_CompareBeforeReplacing;
}

void CMainDialog::OnDropFilesWithoutProblems()
{
    // Notes alone (Tidy 5.6 gives nearly every page one) count as no problem.
    m_Store.DropFilesInStates({Kind::Clean, Kind::Info},
                              [this](CResultNode node) { ForgetDroppedNode(node); });
    UpdateControls();
}

// Delete on a drive or folder: its files leave the list with it, as Delete does to one file.
// The buffer keeps its text; only its link to a node that goes is cleared.
void CMainDialog::OnDeleteFolder()
{
    const CResultNode folder = m_Tree->CurrentNode();
    const QString path = DisplayPath(m_Store.GetNodePath(folder));
    const int removed = m_Store.DeleteFolderNode(folder, [this](CResultNode file) {
        if (file == m_EditedNode)
            SetEditedNode({});
    });
    if (removed < 0)
        return;
    m_StatusBar->showMessage(FormatText(Str::FolderFilesRemoved, {path, QString::number(removed)}), 5000);
    UpdateControls();
}
