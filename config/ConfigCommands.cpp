#include "config/ConfigCommands.h"

#include "core/Prompts.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "config/TidyPropertySheet.h"
#include "core/FileIO.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "engine/TidyRun.h"
#include "resources/Strings.h"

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
    if (path.isEmpty())
        return;
    CTidyDocument doc;
    if (!LoadConfiguration(doc.Get(), path)) {
        m_Prompts.Error(FormatText(Str::ConfigurationBroken, {path}));
        configFileName.clear(); // the setting keeps the earlier name for the next start
        return;
    }
    configFileName = path;
    StoreSetting(path);
}

void CConfigCommands::EditConfiguration(QString& configFileName)
{
    CTidyDocument doc; // outlives the sheet that points at it
    CTidyPropertySheet sheet(m_Parent);
    sheet.m_TidyDoc = doc.Get();
    // An unreadable file leaves Tidy's defaults, which the sheet then shows.
    if (!configFileName.isEmpty())
        LoadConfiguration(doc.Get(), configFileName);
    if (!RunSheet(sheet))
        return;
    SaveOptions(doc.Get(), configFileName);
}

bool CConfigCommands::RunSheet(CTidyPropertySheet& sheet)
{
    return (m_RunDialog ? m_RunDialog(sheet) : sheet.exec()) == QDialog::Accepted;
}

void CConfigCommands::SaveOptions(TidyDoc doc, QString& configFileName)
{
    QString working = configFileName;
    for (;;) {
        if (working.isEmpty()) {
            working = AskSaveName();
            if (working.isEmpty())
                return;
        }
        if (WriteOptions(doc, working)) {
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
        const QString path = m_Prompts.ChooseFile(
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

bool CConfigCommands::WriteOptions(TidyDoc doc, const QString& path)
{
    // Tidy writes into memory first; the file is then replaced in one step, so a
    // failed write never leaves a truncated or half-written configuration.
    CTidyBuffer text;
    TidyOutputSink sink;
    tidyInitOutputBuffer(&sink, text.Get());
    if (tidyOptSaveSink(doc, &sink) < 0)
        return false;
    // Write protection binds every user here, as for the other files the program saves.
    int error = 0;
    return WriteFileSafely(path, text.ToByteArray(), error);
}
