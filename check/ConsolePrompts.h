// SPDX-License-Identifier: MIT
#pragma once

#include "core/Prompts.h"

#include <QStringList>

// The prompts of a run that no person watches: every message is kept for standard error, a
// question is answered No (the cautious answer: a filter file with a bad line is not half
// read), and no file is ever chosen.
class CConsolePrompts : public IPrompts
{
public:
    Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                           Prompt::Answer defaultAnswer) override;

    // What was said, one entry per message, without the lines that explain a question's buttons.
    const QStringList& Said() const { return m_Said; }

protected:
    QStringList ShowFileDialog(const Prompt::FileRequest& request) override;

private:
    QStringList m_Said;
};
