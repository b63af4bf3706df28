// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <tidy/tidy.h>

class CConfigFile;
class CTidyPropertySheet;
class IPrompts;
class QDialog;
class QWidget;

// The two commands of the Configuration menu. Each works on the main window's
// configuration file name, passed in and out; each creates and releases its own
// Tidy document.
class CConfigCommands
{
public:
    // Runs a modal dialog and returns its result code; the window passes its prompts' runner
    // so that tests answer the sheet. Empty: the sheet's own exec().
    using DialogRunner = std::function<int(QDialog&)>;

    CConfigCommands(IPrompts& prompts, QWidget* parent, DialogRunner runDialog = {});
    virtual ~CConfigCommands() = default;

    // Picks a file and makes it the configuration file when Tidy can read it.
    void SetConfigurationFileName(QString& configFileName);
    // Makes path the configuration file when Tidy can read it (else says so); false when not.
    bool UseConfigurationFile(QString& configFileName, const QString& path);
    // Shows the options in the configuration sheet and saves them after OK.
    void EditConfiguration(QString& configFileName);

protected:
    // Shows the sheet; true when it was closed with OK.
    virtual bool RunSheet(CTidyPropertySheet& sheet);

private:
    void SaveOptions(const CConfigFile& file, TidyDoc doc, QString& configFileName);
    bool LoadsHere(const QString& path);
    QString AskSaveName();

    IPrompts& m_Prompts;
    QWidget* m_Parent;
    DialogRunner m_RunDialog;
};
