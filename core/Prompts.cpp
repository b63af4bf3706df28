// SPDX-License-Identifier: MIT
#include "core/Prompts.h"

#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

QList<Prompt::FileType> Prompt::ParseFileTypes(const char* list)
{
    const QStringList parts = QString::fromUtf8(list).split(u'|');
    QList<FileType> types;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        types.append({parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts)});
    }
    return types;
}

void IPrompts::Error(const QString& text)
{
    Message(text, Prompt::Icon::Error, Prompt::Buttons::Ok, Prompt::Answer::Ok);
}

Prompt::Answer IPrompts::Ask(const QString& text, Prompt::Buttons buttons, Prompt::Answer defaultAnswer,
                             Prompt::Icon icon)
{
    return Message(text, icon, buttons, defaultAnswer);
}

QStringList IPrompts::ChooseFiles(const Prompt::FileRequest& request)
{
    QStringList exact;
    for (const QString& shown : ShowFileDialog(request)) {
        bool ambiguous = false;
        const QString path = ResolveDialogPath(shown, ambiguous);
        if (ambiguous)
            Error(FormatText(Str::AmbiguousFileName, {shown}));
        else
            exact << path;
    }
    return exact;
}

QString IPrompts::ChooseFile(const Prompt::FileRequest& request)
{
    const QStringList files = ChooseFiles(request);
    return files.isEmpty() ? QString() : files.first();
}
