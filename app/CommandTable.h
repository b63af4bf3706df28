// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QList>
#include <functional>
#include <vector>

class CMainDialog;

// What a command needs before it has something to act on; without it the command is off.
enum class CNeeds
{
    Nothing,
    Nodes,                // a node in the tree
    Messages,             // a message in the tree
    EditorFile,           // a file in the editor
    ModifiedFile,         // a file in the editor with unsaved changes
    CurrentFile,          // the tree's current node is a file
    CurrentFileOrMessage, // the tree's current node is a file or one of its messages
    CurrentMessage,       // the tree's current node is a message
    CurrentFolder,        // the tree's current node is a drive or a folder
    CurrentEditorFile,    // the tree's current node is the file in the editor
    CurrentModifiedFile,  // the same, with unsaved changes
    Work,                 // files being added or tidied
    CanUndo,              // the editor has an edit to undo
    CanRedo,              // the editor has an edit to redo
    Selection,            // text selected in the editor
    CanPaste,             // the editor can take what the clipboard holds
    RecentFiles,          // files opened before
    RecentFolders,        // folders added before
    StaleFiles,           // files changed on disk since they were checked
    SummaryItem,          // the error summary's selected row is a text met
};

// Where a command's keys act.
enum class CKeyScope
{
    Window, // anywhere in the window
    Tree,   // while the tree has the focus
    Editor, // while the editor has the focus
    Shown,  // only shown beside the text: another command takes the key
};

// The facts the enabled rules read, gathered from the window at each refresh.
struct CCommandState
{
    bool nodes = false;
    bool messages = false;
    bool editorFile = false;
    bool modified = false;
    bool busy = false;
    int currentKind = 0; // NodeKind of the tree's current node; 0 for none
    bool currentIsEditorFile = false;
    bool canUndo = false;
    bool canRedo = false;
    bool selection = false;
    bool canPaste = false;
    bool recentFiles = false;
    bool recentFolders = false;
    bool staleFiles = false;
    bool summaryItem = false;
};

// One command: everything the menus, the popups, the keys and the enabled states know of
// it. A new command is one row of the table (CommandTable.cpp) and one place in a menu.
struct CCommand
{
    int id = 0;
    const char* text = nullptr; // a text of the string table, exactly
    QList<QKeySequence> keys;
    CKeyScope scope = CKeyScope::Window;
    std::function<void(CMainDialog&)> run;
    CNeeds needs = CNeeds::Nothing;
    bool whileBusy = false; // may run while files are added or tidied
    // Set for a command that is a choice the window shows checked.
    std::function<bool(const CMainDialog&)> checked = {};
};

namespace Commands {
const std::vector<CCommand>& All();
// The row of the id; null for an id the window has no command for.
const CCommand* Find(int id);
bool IsEnabled(const CCommand& command, const CCommandState& state);
} // namespace Commands
