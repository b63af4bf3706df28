#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

// Everything the main window asks the person goes through this interface, so that
// tests can answer in their place. The real one shows Qt's dialogs.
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
        Save
    };
    Mode mode = Mode::OpenOne;
    QString directory; // initial folder; empty: the dialog's own default
    QString fileName;  // initial file name (may be a full path)
    QList<FileType> types;
    QString defaultSuffix; // ".htm", without effect when empty
    bool mustExist = true; // open dialogs only
};
} // namespace Prompt

class IPrompts
{
public:
    virtual ~IPrompts() = default;

    virtual Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                                   Prompt::Answer defaultAnswer) = 0;
    // Full paths chosen, or an empty list when the person cancelled.
    virtual QStringList ChooseFiles(const Prompt::FileRequest& request) = 0;
    // Lets the person pick and set up a printer; false when cancelled.
    virtual bool ChoosePrinter(QPrinter& printer) = 0;
    // Shows the About box.
    virtual void ShowAbout() = 0;
    // Runs a dialog the window made (go to line, the comparison before a replacement)
    // modally and returns its result code.
    virtual int RunDialog(QDialog& dialog) = 0;

    // Shorthands.
    void Error(const QString& text);
    Prompt::Answer Ask(const QString& text, Prompt::Buttons buttons, Prompt::Answer defaultAnswer,
                       Prompt::Icon icon = Prompt::Icon::Question);
    QString ChooseFile(const Prompt::FileRequest& request); // empty when cancelled
};
