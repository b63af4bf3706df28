// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every question and file name the program asks of a person goes through this interface,
// so that tests can answer in their place. The window's implementation shows Qt's dialogs.
namespace Prompt {
enum class Answer
{
    Ok,
    Yes,
    No,
    Cancel
};
enum class Buttons
{
    Ok,
    YesNo,
    YesNoCancel
};
enum class Icon
{
    Error,
    Question,
    Information
};

struct FileType
{
    QString description;  // "HTML files (*.htm;*.html)"
    QStringList patterns; // {"*.htm", "*.html"}; "*.*" matches every file
};

// Parses a "description|patterns|...||" list as the string table holds them.
QList<FileType> ParseFileTypes(const char* list);

struct FileRequest
{
    enum class Mode
    {
        OpenOne,
        OpenMany,
        Save,
        OpenFolder // one existing folder
    };
    Mode mode = Mode::OpenOne;
    QString directory; // initial folder; empty: the dialog's own default
    QString fileName;  // initial file name (may be a full path)
    QList<FileType> types;
    QString defaultSuffix; // ".htm", without effect when empty
    bool mustExist = true; // open dialogs only
    QString title;         // the dialog's caption; empty: its own
};
} // namespace Prompt

class IPrompts
{
public:
    virtual ~IPrompts() = default;

    virtual Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                                   Prompt::Answer defaultAnswer) = 0;
    // Full paths chosen, exact to the byte, or an empty list when the person cancelled. A
    // name the dialog showed with U+FFFD is resolved to the file it stands for
    // (ResolveDialogPath); one that fits several files is refused with a message and left out.
    QStringList ChooseFiles(const Prompt::FileRequest& request);

    // Shorthands.
    void Error(const QString& text);
    Prompt::Answer Ask(const QString& text, Prompt::Buttons buttons, Prompt::Answer defaultAnswer,
                       Prompt::Icon icon = Prompt::Icon::Question);
    QString ChooseFile(const Prompt::FileRequest& request); // empty when cancelled

protected:
    // The file dialog: the full paths as it gives them, or an empty list when cancelled.
    virtual QStringList ShowFileDialog(const Prompt::FileRequest& request) = 0;
};
