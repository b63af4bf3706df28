#pragma once

#include <QString>
#include <tidy/tidy.h>

class CConfigFile;
class CTidyPropertySheet;
class IPrompts;
class QWidget;

// The two commands of the Configuration menu. Each works on the main window's
// configuration file name, passed in and out; each creates and releases its own
// Tidy document.
class CConfigCommands
{
public:
    CConfigCommands(IPrompts& prompts, QWidget* parent);
    virtual ~CConfigCommands() = default;

    // Picks a file and makes it the configuration file when Tidy can read it.
    void SetConfigurationFileName(QString& configFileName);
    // Shows the options in the configuration sheet and saves them after OK.
    void EditConfiguration(QString& configFileName);

protected:
    // Shows the sheet; true when it was closed with OK.
    virtual bool RunSheet(CTidyPropertySheet& sheet);

private:
    void SaveOptions(const CConfigFile& file, TidyDoc doc, QString& configFileName);
    QString AskSaveName();

    IPrompts& m_Prompts;
    QWidget* m_Parent;
};
