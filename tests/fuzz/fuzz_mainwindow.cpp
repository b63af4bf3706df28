// SPDX-License-Identifier: MIT
// The main window's RunTidy over any bytes, with the text in the editor and Tidy's
// output replacing it, as Replace with Tidied Text does.
#include "app/MainDialog.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <memory>

namespace {
struct CWindow
{
    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window{&prompts};
    CResultNode node = window.Store().AddFilePath(QStringLiteral("/fuzz/input.htm"));
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::EnsureApplication();
    static const auto w = std::make_unique<CWindow>();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const bool replace = !bytes.isEmpty() && (bytes[0] & 1) != 0;

    w->window.ErrorSummary()->ResetWithHeader();
    SetEditorBytes(*w->window.Editor(), bytes);
    w->window.RunTidy(bytes, w->node, replace);
    Fuzz::Check(w->window.Store().GetNodeState(w->node) != 0, "a tidied file has a state");
    if (!replace)
        Fuzz::Check(EditorBytes(*w->window.Editor()) == bytes, "a check alone leaves the text");
    Fuzz::Check(w->prompts.m_Messages.isEmpty() && w->prompts.m_Unexpected.isEmpty(), "a run asks nothing");
    return 0;
}
