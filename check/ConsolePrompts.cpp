// SPDX-License-Identifier: MIT
#include "check/ConsolePrompts.h"

Prompt::Answer CConsolePrompts::Message(const QString& text, Prompt::Icon, Prompt::Buttons buttons,
                                        Prompt::Answer)
{
    // "[Yes] Continue reading lines" speaks to a person at a dialog; nobody answers here.
    QStringList lines = text.split(u'\n');
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("[Yes]")) || line.startsWith(QLatin1String("[No]")) ||
               line.startsWith(QLatin1String("[Cancel]"));
    });
    m_Said << lines.join(u'\n');
    return buttons == Prompt::Buttons::Ok ? Prompt::Answer::Ok : Prompt::Answer::No;
}

QStringList CConsolePrompts::ShowFileDialog(const Prompt::FileRequest&)
{
    return {};
}
