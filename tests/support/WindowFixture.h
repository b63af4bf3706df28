// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainDialog.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"

#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

// Lets the event loop run until the window's adding or tidying has ended, as a person
// waits for the progress bar to go; records a failure when it does not end in time.
bool FinishWork(CMainDialog& window, int timeoutMs = 120000);

// Drags the boundary between the tree's side and the editor's by dx pixels, as a person does
// with the mouse on the handle between them.
void DragSplitter(CMainDialog& window, int dx);
// The width of the tree's side of the window.
int TreeSideWidth(const CMainDialog& window);

// The main window as the tests meet it: a temporary settings store, a temporary folder for
// files and a person's answers scripted. Restart() starts the program again over the same
// settings and files.
class CWindowFixture
{
public:
    CWindowFixture();
    virtual ~CWindowFixture();

    CTestSettings settings;
    CTempFiles files;
    CScriptedPrompts prompts;

    CMainDialog& window() const { return *m_Window; }
    CResultsStore& Store() const { return m_Window->Store(); }
    void Restart();

    // Writes the files into the folder and adds them through Add Files; their nodes, in the
    // order given.
    QList<CResultNode> AddFiles(const QList<QPair<QString, QByteArray>>& namedBytes);
    CResultNode FileNode(const QString& path) const;
    // The texts of a node's message nodes, in the tree's order.
    QStringList MessageTexts(CResultNode fileNode) const;
    // Every item of the error summary, the header included.
    QStringList SummaryTexts() const;

    // Drives the next dialog the window opens, which must be a Dialog; the handler closes it
    // through its buttons. The scripted prompts record a dialog nobody expected.
    template <class Dialog> void QueueDialog(std::function<void(Dialog&)> drive)
    {
        prompts.QueueDialog([drive = std::move(drive)](QDialog& dialog) {
            auto* typed = qobject_cast<Dialog*>(&dialog);
            QVERIFY2(typed != nullptr, "the window opened another dialog");
            drive(*typed);
        });
    }

private:
    std::unique_ptr<CMainDialog> m_Window;
};
