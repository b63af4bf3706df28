#include "tests/support/ScriptedPrompts.h"

#include <QDialog>

Prompt::Answer CScriptedPrompts::Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                                         Prompt::Answer defaultAnswer)
{
    m_Messages.append({text, icon, buttons, defaultAnswer});
    if (buttons == Prompt::Buttons::Ok)
        return Prompt::Answer::Ok;
    if (m_Answers.isEmpty()) {
        m_Unexpected << QStringLiteral("question: ") + text;
        return Prompt::Answer::Cancel;
    }
    return m_Answers.dequeue();
}

QStringList CScriptedPrompts::ChooseFiles(const Prompt::FileRequest& request)
{
    m_FileRequests.append(request);
    if (m_Files.isEmpty()) {
        m_Unexpected << QStringLiteral("file dialog");
        return {};
    }
    return m_Files.dequeue();
}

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

void CScriptedPrompts::Clear()
{
    m_Messages.clear();
    m_FileRequests.clear();
    m_Unexpected.clear();
    m_Answers.clear();
    m_Files.clear();
    m_Printers.clear();
    m_Dialogs.clear();
    m_DialogsRun = 0;
    m_PrintDialogs = 0;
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
    // Shown as exec() would show it.
    dialog.show();
    handler(dialog);
    dialog.hide();
    return dialog.result();
}
