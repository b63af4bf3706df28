// SPDX-License-Identifier: MIT
#include "tests/support/ScriptedPrompts.h"

#include <QDialog>

bool CScriptedPrompts::ChoosePrinter(QPrinter& printer)
{
    ++m_PrintDialogs;
    if (m_Printers.isEmpty()) {
        m_Unexpected << QStringLiteral("print dialog");
        return false;
    }
    const bool accepted = m_Printers.dequeue();
    if (accepted && m_PrinterSetup)
        m_PrinterSetup(printer);
    return accepted;
}

int CScriptedPrompts::RunDialog(QDialog& dialog)
{
    ++m_DialogsRun;
    dialog.setResult(QDialog::Rejected);
    if (m_Dialogs.isEmpty()) {
        m_Unexpected << QStringLiteral("dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    const DialogHandler handler = m_Dialogs.dequeue();
    // Shown as exec() would show it, so that show events and the first page's set-up run.
    dialog.show();
    handler(dialog);
    dialog.hide();
    return dialog.result();
}

void CScriptedPrompts::Clear()
{
    CScriptedAnswers::Clear();
    m_Printers.clear();
    m_Dialogs.clear();
    m_PrintDialogs = 0;
    m_DialogsRun = 0;
}
