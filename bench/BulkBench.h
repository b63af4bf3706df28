// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainDialog.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"

#include <QString>
#include <QStringList>
#include <functional>

// Lets the event loop wait, as the program's own loop does, until the window's adding or
// tidying has ended.
void WaitForWork(CMainDialog& window);

// Paints what is pending, as the screen would show it after the work.
void Settle();

// A main window as the person has it: shown at a usual size, with a settings store of its
// own (no configuration file or folder of the user's).
struct CShownWindow
{
    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window{&prompts};

    CShownWindow();
    // Adds the files from the Add dialog's list and waits until they are in and painted.
    void Add(const QStringList& paths);
    // The command, then the window's repaint: its time in milliseconds.
    double Run(const std::function<void()>& command);
};

// A made-up site of `count` pages in folders under `folder`; their paths. Its pages are of
// about 10 KB with a fault here and there, or, dense, short with faults in most lines.
QStringList WriteSite(const QString& folder, int count, bool dense);

// `count` pages in folders of 500 under folder (f000/page000.html on), page i holding text(i);
// their paths.
QStringList WritePagesInFolders(const QString& folder, int count, const std::function<QByteArray(int)>& text);

// Tidy All in a shown window on the workers (one per core), side by side with the bare
// libtidy loop serially and as as many processes over the same files: the times, the
// longest time the window's event loop was blocked meanwhile, and the peak memory.
void BenchParallelTidyAll(const QString& label, const QStringList& paths, int rounds);

// Adding 5 000, 20 000 and 40 000 files in folders of 100 to a shown window, from the Add
// dialog's list and as a folder, against inserting the same nodes into a bare QTreeWidget.
void BenchAdding(int rounds);

// A run of 1 000 000 messages (50 000 files of 20) in a shown window: its longest stall and the
// bytes held per message; then a filter that hides 500 000 of them ticked and un-ticked, and
// Ignore All over them.
void BenchMillion();

// Tidy All over the pages with a 200 MB page among them: the window's longest stall.
void BenchBigFile(const QStringList& paths);
