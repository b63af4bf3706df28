// SPDX-License-Identifier: MIT
// Recent Files and Recent Folders: the files last opened in the editor and the folders last
// added, remembered in the settings and offered again in the File menu.
#include "app/MainDialog.h"

#include "app/WorkTexts.h"
#include "core/FileIO.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/RecentPaths.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QMenu>

namespace {
CRecentPaths RecentOf(int id)
{
    return CRecentPaths(id == Cmd::RecentFolders ? Str::RecentFoldersValue : Str::RecentFilesValue);
}
} // namespace

void CMainDialog::createRecentMenus()
{
    for (int id : {Cmd::RecentFiles, Cmd::RecentFolders}) {
        QMenu* menu = m_Actions.value(id)->menu<QMenu*>();
        connect(menu, &QMenu::aboutToShow, this, [this, menu, id] { FillRecentMenu(*menu, id); });
        RecentList(id) = RecentOf(id).Load();
    }
}

QStringList& CMainDialog::RecentList(int id)
{
    return id == Cmd::RecentFolders ? m_RecentFolders : m_RecentFiles;
}

void CMainDialog::FillRecentMenu(QMenu& menu, int id)
{
    menu.clear();
    RecentList(id) = RecentOf(id).Load(); // another window may have changed them
    const QStringList& paths = RecentList(id);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Numbered for the keyboard; an "&" of the path is shown, not taken as an access key.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString shown = DisplayPath(paths[i]);
        QAction* entry = menu.addAction(number + u' ' + shown.replace(u'&', QStringLiteral("&&")));
        connect(entry, &QAction::triggered, this, [this, id, path = paths[i]] {
            m_RecentChoice = path;
            RunCommand(id);
        });
    }
}

void CMainDialog::RememberRecent(int id, const QString& path)
{
    RecentOf(id).Add(path);
    RecentList(id) = RecentOf(id).Load();
}

void CMainDialog::ForgetRecent(int id, const QString& path)
{
    RecentOf(id).Remove(path);
    RecentList(id).removeAll(path);
}

void CMainDialog::OnOpenRecentFile()
{
    const QString path = std::exchange(m_RecentChoice, QString());
    if (path.isEmpty())
        return;
    // A file gone since is said and forgotten, and adds no node.
    if (const int error = CheckRegularFile(path); error != 0) {
        ForgetRecent(Cmd::RecentFiles, path);
        m_Prompts.Error(WorkTexts::PathsNotAdded({CFoundPath{CFoundPath::Kind::Missing, path, error}}, {}));
        return;
    }
    const CResultNode node = m_Store.AddFilePath(path);
    ShowNewFiles({node});
    m_Tree->SetCurrentNode(node);
    ShowNodeSource(node);
}

void CMainDialog::OnOpenRecentFolder()
{
    const QString path = std::exchange(m_RecentChoice, QString());
    if (path.isEmpty())
        return;
    RememberRecent(Cmd::RecentFolders, path);
    AddPaths({path});
}
