// SPDX-License-Identifier: MIT
#include "tests/support/WindowFixture.h"

#include "app/MainSplitter.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QEventLoop>
#include <QTimer>

bool FinishWork(CMainDialog& window, int timeoutMs)
{
    // The event loop waits for events as the program's own does; QTest's polling would
    // turn it only every few milliseconds and slow the run down to that.
    if (window.IsBusy()) {
        QEventLoop loop;
        QObject::connect(&window, &CMainDialog::workEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return QTest::qVerify(!window.IsBusy(), "FinishWork", "the window's work did not end", __FILE__,
                          __LINE__);
}

void DragSplitter(CMainDialog& window, int dx)
{
    // The handle moves with the pointer: each point is taken from where it started.
    QSplitterHandle* handle = window.Splitter()->handle(1);
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start));
    QTest::mouseMove(handle, handle->mapFromGlobal(start + QPoint(dx / 2, 7)));
    QTest::mouseMove(handle, handle->mapFromGlobal(start + QPoint(dx, 11)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start + QPoint(dx, 11)));
}

int TreeSideWidth(const CMainDialog& window)
{
    return window.Splitter()->widget(0)->width();
}

CWindowFixture::CWindowFixture() : m_Window(std::make_unique<CMainDialog>(&prompts)) {}

CWindowFixture::~CWindowFixture() = default;

void CWindowFixture::Restart()
{
    m_Window.reset();
    m_Window = std::make_unique<CMainDialog>(&prompts);
}

QList<CResultNode> CWindowFixture::AddFiles(const QList<QPair<QString, QByteArray>>& namedBytes)
{
    QStringList paths;
    for (const auto& [name, bytes] : namedBytes)
        paths << files.Write(name, bytes);
    prompts.QueueFiles(paths);
    window().OnAddFiles();
    FinishWork(window());
    QList<CResultNode> nodes;
    for (const QString& path : paths)
        nodes << FileNode(path);
    return nodes;
}

CResultNode CWindowFixture::FileNode(const QString& path) const
{
    for (CResultNode node : window().Store().FileNodesInOrder()) {
        if (window().Store().GetNodePath(node) == path)
            return node;
    }
    return {};
}

QStringList CWindowFixture::MessageTexts(CResultNode fileNode) const
{
    const CResultsStore& store = window().Store();
    QStringList texts;
    for (int row = 0; row < store.ChildCount(fileNode); ++row)
        texts << store.NodeText(store.Child(fileNode, row));
    return texts;
}

QStringList CWindowFixture::SummaryTexts() const
{
    QStringList texts;
    for (int i = 0; i < window().ErrorSummary()->count(); ++i)
        texts << window().ErrorSummary()->itemText(i);
    return texts;
}
