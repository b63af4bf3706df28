// SPDX-License-Identifier: MIT
// Opening the file in the editor in another program, at the caret's place, with the command
// line the person set.
#include "app/MainDialog.h"

#include "core/ExternalCommand.h"
#include "core/PathCodec.h"
#include "core/RegistryString.h"
#include "dialogs/ExternalEditorDialog.h"
#include "editor/SourceEditor.h"
#include "resources/EditorStrings.h"

#include <QProcess>

bool CMainDialog::ChooseExternalEditor(QString& commandLine)
{
    CExternalEditorDialog dialog(commandLine, this);
    if (m_Prompts.RunDialog(dialog) != QDialog::Accepted)
        return false;
    CRegistryString setting(Str::ExternalEditorValue);
    setting.m_Text = dialog.CommandLine();
    setting.Store();
    commandLine = setting.m_Text;
    return true;
}

void CMainDialog::OnSetExternalEditor()
{
    CRegistryString setting(Str::ExternalEditorValue);
    setting.Load();
    ChooseExternalEditor(setting.m_Text);
}

void CMainDialog::OnOpenInExternalEditor()
{
    CRegistryString setting(Str::ExternalEditorValue);
    setting.Load();
    // Asked for the first time it is needed.
    if (setting.m_Text.isEmpty() && (!ChooseExternalEditor(setting.m_Text) || setting.m_Text.isEmpty()))
        return;
    // The other program reads the file from disk.
    if (m_EditedFile.Path.isEmpty() || !SaveChangesFirst(Str::SaveBeforeExternal))
        return;
    const QString path = m_EditedFile.Path;
    // Arguments reach the program as UTF-8: other bytes of a name would name another file.
    if (!IsPlainPath(path)) {
        m_Prompts.Error(QString::fromUtf8(Str::ExternalEditorNameRefused).arg(DisplayPath(path)));
        return;
    }
    int line = 0;
    int index = 0;
    m_Editor->CaretLineIndex(line, index);
    const std::optional<CExternalCommand> command =
        ExternalCommandFor(setting.m_Text, path, line + 1, index + 1);
    QProcess process;
    if (command) {
        process.setProgram(command->program);
        process.setArguments(command->arguments);
    }
    if (!command || !process.startDetached()) {
        const QString why = command ? process.errorString() : QString::fromUtf8(Str::ExternalEditorNoProgram);
        m_Prompts.Error(QString::fromUtf8(Str::ExternalEditorNotStarted).arg(setting.m_Text, why));
    }
}
