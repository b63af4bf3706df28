// SPDX-License-Identifier: MIT
#pragma once

#include "app/WindowPrompts.h"
#include "tests/support/ScriptedAnswers.h"

#include <QQueue>
#include <functional>

class QDialog;

// The main window's prompts answered from a script: the questions and file names, the
// print dialog, the About box and the window's own dialogs (the Filters dialog, the
// configuration sheet), which scripted handlers drive through their real widgets.
class CScriptedPrompts : public CScriptedAnswers<IWindowPrompts>
{
public:
    // Acts on the dialog the window opened and closes it (accept() or reject(), or the
    // dialog's own buttons); the dialog is shown while the handler runs.
    using DialogHandler = std::function<void(QDialog&)>;

    void QueuePrinter(bool accept) { m_Printers.enqueue(accept); }
    void QueueDialog(DialogHandler handler) { m_Dialogs.enqueue(std::move(handler)); }

    bool ChoosePrinter(QPrinter& printer) override;
    void ShowAbout() override { ++m_AboutShown; }
    int RunDialog(QDialog& dialog) override;

    // Sets the chosen printer up as the person would in the print dialog (PDF output,
    // colour mode); runs for every accepted print dialog.
    std::function<void(QPrinter&)> m_PrinterSetup;
    int m_PrintDialogs = 0;
    int m_AboutShown = 0;
    int m_DialogsRun = 0;

    // True when every scripted answer was used.
    bool AllUsed() const
    {
        return CScriptedAnswers::AllUsed() && m_Printers.isEmpty() && m_Dialogs.isEmpty();
    }
    void Clear();

private:
    QQueue<bool> m_Printers;
    QQueue<DialogHandler> m_Dialogs;
};
