// SPDX-License-Identifier: MIT
#include "sheet/ConfigCommands.h"

#include "config/ConfigFile.h"
#include "core/PathCodec.h"
#include "core/Prompts.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "engine/ConfigurationVetting.h"
#include "engine/TidyDocument.h"
#include "resources/Strings.h"
#include "sheet/TidyPropertySheet.h"

namespace {
constexpr const char* DefaultConfigName = "config.cfg";

Prompt::FileRequest ConfigFileRequest(Prompt::FileRequest::Mode mode, const QString& fileName)
{
    Prompt::FileRequest request;
    request.mode = mode;
    request.fileName = fileName;
    request.types = Prompt::ParseFileTypes(Str::ConfigFileTypes);
    request.defaultSuffix = QStringLiteral(".cfg");
    // A name may be typed for a file that does not exist yet; Tidy's load decides.
    request.mustExist = false;
    return request;
}

void StoreSetting(const QString& path)
{
    CRegistryString setting(Str::ConfigurationValue);
    setting.m_Text = path;
    setting.Store(); // a failed write of the setting is not reported
}
} // namespace

CConfigCommands::CConfigCommands(IPrompts& prompts, QWidget* parent, DialogRunner runDialog)
    : m_Prompts(prompts), m_Parent(parent), m_RunDialog(std::move(runDialog))
{
}

void CConfigCommands::SetConfigurationFileName(QString& configFileName)
{
    const QString initial = configFileName.isEmpty() ? QString::fromUtf8(DefaultConfigName) : configFileName;
    const QString path = m_Prompts.ChooseFile(ConfigFileRequest(Prompt::FileRequest::Mode::OpenOne, initial));
    if (!path.isEmpty())
        UseConfigurationFile(configFileName, path);
}

bool CConfigCommands::UseConfigurationFile(QString& configFileName, const QString& path)
{
    if (!LoadsHere(path)) {
        configFileName.clear();
        return false;
    }
    CTidyDocument doc;
    // A file that names an option libtidy cannot read would crash every run: refused too.
    if (!CConfigFile().Load(doc.Get(), path)) {
        m_Prompts.Error(FormatText(Str::ConfigurationBroken, {path}));
        configFileName.clear(); // the setting keeps the earlier name for the next start
        return false;
    }
    configFileName = path;
    StoreSetting(path);
    return true;
}

// The window loads only a configuration a worker process has read: one that crashes libtidy
// is refused, with why.
bool CConfigCommands::LoadsHere(const QString& path)
{
    QString why;
    if (ConfigurationVetting::LoadsSafely(CRunConfiguration::Read(path, false), &why))
        return true;
    m_Prompts.Error(FormatText(Str::ConfigurationCrashes, {DisplayPath(path), why}));
    return false;
}

void CConfigCommands::EditConfiguration(QString& configFileName)
{
    if (!LoadsHere(configFileName))
        return;
    CTidyDocument doc; // outlives the sheet that points at it
    CTidyPropertySheet sheet(m_Parent);
    sheet.m_TidyDoc = doc.Get();
    // An unreadable file leaves Tidy's defaults, which the sheet then shows.
    CConfigFile file;
    file.Load(doc.Get(), configFileName);
    if (!RunSheet(sheet))
        return;
    SaveOptions(file, doc.Get(), configFileName);
}

bool CConfigCommands::RunSheet(CTidyPropertySheet& sheet)
{
    return (m_RunDialog ? m_RunDialog(sheet) : sheet.exec()) == QDialog::Accepted;
}

void CConfigCommands::SaveOptions(const CConfigFile& file, TidyDoc doc, QString& configFileName)
{
    QString working = configFileName;
    for (;;) {
        if (working.isEmpty()) {
            working = AskSaveName();
            if (working.isEmpty())
                return;
        }
        // Only the entries of the options changed are rewritten; with none, nothing is.
        int error = 0;
        if (file.Save(doc, working, error)) {
            configFileName = working;
            StoreSetting(working);
            return;
        }
        const Prompt::Answer answer =
            m_Prompts.Ask(QString::fromUtf8(Str::ConfigWriteError), Prompt::Buttons::YesNo,
                          Prompt::Answer::No, Prompt::Icon::Error);
        if (answer != Prompt::Answer::No)
            return;
        working.clear();
    }
}

// The chosen path, or empty when the person gives up naming a file.
QString CConfigCommands::AskSaveName()
{
    for (;;) {
        QString path = m_Prompts.ChooseFile(
            ConfigFileRequest(Prompt::FileRequest::Mode::Save, QString::fromUtf8(DefaultConfigName)));
        if (!path.isEmpty())
            return path;
        const Prompt::Answer answer =
            m_Prompts.Ask(QString::fromUtf8(Str::ConfigNoFileName), Prompt::Buttons::YesNo,
                          Prompt::Answer::No, Prompt::Icon::Error);
        if (answer != Prompt::Answer::No)
            return QString();
    }
}
