#pragma once

#include "app/Prompts.h"

#include <QQueue>
#include <functional>

class QDialog;

// Answers the main window's questions and dialogs from a script, in place of a person.
// Every message and file request is recorded; anything asked without a scripted
// answer is recorded as unexpected and answered with Cancel (or nothing).
class CScriptedPrompts : public IPrompts
{
public:
    struct Shown
    {
        QString text;
        Prompt::Icon icon;
        Prompt::Buttons buttons;
        Prompt::Answer defaultAnswer;
    };

    void QueueAnswer(Prompt::Answer answer) { m_Answers.enqueue(answer); }
    void QueueFiles(const QStringList& files) { m_Files.enqueue(files); } // empty list: cancel
    void QueueFile(const QString& file)
    {
        m_Files.enqueue(file.isEmpty() ? QStringList() : QStringList{file});
    }
    void QueuePrinter(bool accept) { m_Printers.enqueue(accept); }
    // Acts on the dialog the window opened and closes it (accept() or reject(), or the
    // dialog's own buttons); the dialog is shown while the handler runs.
    using DialogHandler = std::function<void(QDialog&)>;
    void QueueDialog(DialogHandler handler) { m_Dialogs.enqueue(std::move(handler)); }

    Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                           Prompt::Answer defaultAnswer) override;
    QStringList ChooseFiles(const Prompt::FileRequest& request) override;
    bool ChoosePrinter(QPrinter& printer) override;
    void ShowAbout() override { ++m_AboutShown; }
    int RunDialog(QDialog& dialog) override;
    int m_DialogsRun = 0;

    // Sets the chosen printer up as the person would in the print dialog (PDF output,
    // colour mode); runs for every accepted print dialog.
    std::function<void(QPrinter&)> m_PrinterSetup;
    int m_PrintDialogs = 0;

    QList<Shown> m_Messages;
    QList<Prompt::FileRequest> m_FileRequests;
    QStringList m_Unexpected;
    int m_AboutShown = 0;

    // True when every scripted answer was used and nothing unscripted was asked.
    bool AllUsed() const
    {
        return m_Answers.isEmpty() && m_Files.isEmpty() && m_Printers.isEmpty() && m_Dialogs.isEmpty();
    }
    void Clear();

private:
    QQueue<Prompt::Answer> m_Answers;
    QQueue<QStringList> m_Files;
    QQueue<bool> m_Printers;
    QQueue<DialogHandler> m_Dialogs;
};
