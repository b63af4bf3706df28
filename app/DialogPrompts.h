#pragma once

#include "app/Prompts.h"

#include <QPointer>

// The prompts a person answers: Qt's message boxes, file dialogs and print dialog.
class CDialogPrompts : public IPrompts
{
public:
    explicit CDialogPrompts(QWidget* parent);

    Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                           Prompt::Answer defaultAnswer) override;
    QStringList ChooseFiles(const Prompt::FileRequest& request) override;
    bool ChoosePrinter(QPrinter& printer) override;
    void ShowAbout() override;
    int RunDialog(QDialog& dialog) override;

private:
    QPointer<QWidget> m_Parent;
};
