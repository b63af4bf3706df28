// SPDX-License-Identifier: MIT
#pragma once

#include "app/WindowPrompts.h"

#include <QPointer>
#include <QWidget>

// The prompts a person answers: Qt's message boxes, file dialogs and print dialog, and
// the window's own dialogs run modally.
class CDialogPrompts : public IWindowPrompts
{
public:
    explicit CDialogPrompts(QWidget* parent);

    Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                           Prompt::Answer defaultAnswer) override;
    bool ChoosePrinter(QPrinter& printer) override;
    void ShowAbout() override;
    int RunDialog(QDialog& dialog) override;

protected:
    QStringList ShowFileDialog(const Prompt::FileRequest& request) override;

private:
    QPointer<QWidget> m_Parent;
};
