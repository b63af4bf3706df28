// SPDX-License-Identifier: MIT
// The window as a workbench: the Problems view beside the tree, files that change on disk,
// the results kept for the next start and reports opened from elsewhere.
#include "app/MainDialog.h"

#include "app/DiskQuestions.h"
#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "resources/WorkbenchStrings.h"
#include "results/DiskWatch.h"
#include "results/ReportLoader.h"
#include "results/ResultsCache.h"
#include "views/ProblemsModel.h"
#include "views/ProblemsView.h"
#include "views/ResultsTree.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QStatusBar>

using Prompt::Answer;

void CMainDialog::createWorkbench()
{
    m_Problems = new CProblemsView(m_Store, this);
    m_ProblemsDock = new QDockWidget(QString::fromUtf8(Str::ProblemsTitle), this);
    m_ProblemsDock->setObjectName(QStringLiteral("problems"));
    m_ProblemsDock->setWidget(m_Problems);
    addDockWidget(Qt::BottomDockWidgetArea, m_ProblemsDock);
    m_ProblemsDock->hide();
    // Hidden, it costs nothing: its rows are made again when it is shown.
    connect(m_ProblemsDock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        m_Problems->SetLive(shown);
        UpdateControls();
    });
    connect(m_Problems, &CProblemsView::messageSelected, this, &CMainDialog::PreviewNode);
    connect(m_Problems, &CProblemsView::messageActivated, this, [this](CResultNode message) {
        m_Tree->SetCurrentNode(message);
        ShowNodeSource(message);
    });
    m_DiskWatch = new CDiskWatch(m_Store, this);
    connect(m_DiskWatch, &CDiskWatch::fileChanged, this, &CMainDialog::OnFileChangedOnDisk);
    m_Cache = new CResultsCache(m_Store, this);
    // Remembered results are judged against the texts on disk now, as a report's are.
    connect(m_Cache, &CResultsCache::loaded, m_DiskWatch, &CDiskWatch::Verify);
    connect(m_Cache, &CResultsCache::unreadable, this, [this](const QString& why) {
        m_StatusBar->showMessage(FormatText(Str::CacheUnreadable, {why}), 10000);
    });
    m_ReportLoader = new CReportLoader(m_Store, this);
    connect(m_ReportLoader, &CReportLoader::loaded, this, &CMainDialog::OnReportLoaded);
    connect(m_ReportLoader, &CReportLoader::unreadable, this, [this](const QString& why) {
        m_Prompts.Error(FormatText(Str::ReportUnreadable, {DisplayPath(m_ReportPath), why}));
    });
}

void CMainDialog::LoadRememberedResults(const QList<CResultNode>& files)
{
    QHash<QString, CResultNode> byPath;
    byPath.reserve(files.size());
    for (CResultNode file : files)
        if (file)
            byPath.insert(m_Store.GetNodePath(file), file);
    m_Cache->Load(byPath);
}

void CMainDialog::SaveRememberedResults()
{
    QString error;
    if (!m_Cache->Save(error))
        qWarning("%s", qPrintable(FormatText(Str::CacheNotSaved, {DisplayPath(m_Cache->Path()), error})));
}

bool CMainDialog::ProblemsShown() const
{
    return m_ProblemsDock->isVisible();
}

void CMainDialog::OnShowProblems()
{
    const bool show = !m_ProblemsDock->isVisible();
    m_ProblemsDock->setVisible(show);
    if (show)
        m_Problems->SearchField()->setFocus();
}

// A single click previews a message's place when that asks nothing: the file is the
// editor's, unchanged on disk, or another that can be read while the buffer holds no
// unsaved changes. Anything that would ask is left to double-click and Enter.
void CMainDialog::PreviewNode(CResultNode node)
{
    if (!node.IsMessage() || m_Store.Message(node) == nullptr)
        return;
    const QString path = m_Store.GetNodePath(m_Store.Parent(node));
    if (path == m_EditedFile.Path) {
        if (!DiskQuestions::BeforeReload(m_EditedFile, ReadFileStatus(path)).isEmpty())
            return;
    } else if (IsModified() || CheckRegularFile(path) != 0) {
        return;
    }
    ShowNodeSource(node);
}

void CMainDialog::OnTidyStale()
{
    const QList<CResultNode> stale = m_Store.StaleFiles();
    if (stale.isEmpty()) {
        m_StatusBar->showMessage(QString::fromUtf8(Str::NoStaleFiles), 5000);
        return;
    }
    StartRun(stale, true);
}

// The file in the editor changed on disk: the person is asked at once whether to load the
// newer copy, as opening its node again would ask, and once a version.
void CMainDialog::OnFileChangedOnDisk(const QString& path, CResultNode)
{
    if (path != m_EditedFile.Path || m_AskingAboutDisk)
        return;
    const CFileStatus disk = ReadFileStatus(path);
    if (m_DeclinedDisk.valid && disk.SameVersion(m_DeclinedDisk))
        return;
    const QString question = DiskQuestions::BeforeReload(m_EditedFile, disk);
    if (question.isEmpty())
        return;
    m_AskingAboutDisk = true;
    const bool load = m_Prompts.Ask(question, Prompt::Buttons::YesNo, Answer::Yes) == Answer::Yes;
    m_AskingAboutDisk = false;
    // Asked with the buffer's path; it may have changed while the question was open.
    if (path != m_EditedFile.Path)
        return;
    if (!load) {
        m_DeclinedDisk = disk;
        return;
    }
    if (SaveChangesFirst(Str::FileChanged)) {
        const CResultNode node = m_EditedNode;
        LoadFileIntoBuffer(path, node);
    }
    UpdateControls();
}

// A report of quillmark-check (a CI job's, a merge of shards) shown as if checked here: its
// paths are taken below a folder the person picks, as the job's checkout may lie anywhere,
// and a file whose text is no longer the one the job read is marked changed on disk.
void CMainDialog::OnOpenReport()
{
    Prompt::FileRequest request;
    request.types = Prompt::ParseFileTypes(Str::ReportFileTypes);
    const QString report = m_Prompts.ChooseFile(request);
    if (report.isEmpty())
        return;
    Prompt::FileRequest folderRequest;
    folderRequest.mode = Prompt::FileRequest::Mode::OpenFolder;
    folderRequest.directory = report.left(std::max<qsizetype>(report.lastIndexOf(u'/'), 1));
    folderRequest.title = QString::fromUtf8(Str::ReportFolderTitle);
    const QString folder = m_Prompts.ChooseFile(folderRequest);
    if (folder.isEmpty())
        return;
    m_ReportLoader->Start(report, folder, FileOrigin::Report);
    m_ReportPath = report; // after Start, which ends a load before it with its own
}

void CMainDialog::OnReportLoaded(const QList<CResultNode>& nodes)
{
    ShowNewFiles(nodes);
    auto* told = new QObject(this); // ends the connection once it has spoken
    connect(m_DiskWatch, &CDiskWatch::verified, told, [this, nodes, told] {
        if (m_DiskWatch->IsVerifying())
            return; // another's ended first
        int stale = 0;
        for (CResultNode node : nodes)
            stale += m_Store.IsStale(node) ? 1 : 0;
        m_StatusBar->showMessage(
            FormatText(Str::ReportOpened, {QString::number(nodes.size()), QString::number(stale)}), 10000);
        told->deleteLater();
    });
    m_DiskWatch->Verify(nodes);
}
