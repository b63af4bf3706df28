// SPDX-License-Identifier: MIT
#pragma once

#include "core/Prompts.h"

#include <QStringList>

// The prompts of a server that no person watches: what is said is kept for the client, a
// question is answered No (a filter file with a bad line is not half read), no file is chosen.
class CLspPrompts : public IPrompts
{
public:
    Prompt::Answer Message(const QString& text, Prompt::Icon, Prompt::Buttons buttons,
                           Prompt::Answer) override
    {
        m_Said << text;
        return buttons == Prompt::Buttons::Ok ? Prompt::Answer::Ok : Prompt::Answer::No;
    }
    const QStringList& Said() const { return m_Said; }

protected:
    QStringList ShowFileDialog(const Prompt::FileRequest&) override { return {}; }

private:
    QStringList m_Said;
};
