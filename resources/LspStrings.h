// SPDX-License-Identifier: MIT
#pragma once

// Texts of the language server (quillmark-lsp): its answers, notices and code actions.
// "%1".. are filled with QString::arg.
namespace Str {
// The namespace Str is also opened by Strings.h and WorkbenchStrings.h, so a name added here must
// differ from theirs. inline lets several sources include the header and share one constant.
inline constexpr const char* LspHideMessage = "Hide this message";
inline constexpr const char* LspTidyDocument = "Tidy this document";
inline constexpr const char* LspNotInitialized = "The server is not initialized yet: send initialize first";
inline constexpr const char* LspInitializedTwice = "The server is initialized already";
inline constexpr const char* LspShutDown = "The server is shut down: only exit is answered";
inline constexpr const char* LspUnknownMethod = "Unknown method: %1";
// QString::arg fills the lowest number left. In chained calls a "%2" inside the first value would
// be taken for the byte's place; passing both strings to one arg call avoids that.
inline constexpr const char* LspNotJson = "The message is not JSON: %1 (at byte %2)";
inline constexpr const char* LspNotMessage = "The message is no JSON-RPC request, notification or response";
inline constexpr const char* LspBadParams = "Invalid parameters of %1: %2";
inline constexpr const char* LspNotOpen = "The document is not open: %1";
// The compiler joins the two literals, so the space after "again" has to stay.
inline constexpr const char* LspBadChange =
    "A change of %1 lies outside the text: the document is checked again "
    "when the editor sends it whole";
// With 3000 bytes and a limit of 2000 it reads "it holds 3000 bytes, more than the 2000 the server
// checks".
inline constexpr const char* LspTooLarge =
    "%1 is not checked: it holds %2 bytes, more than the %3 the server checks (maxDocumentBytes)";
inline constexpr const char* LspCancelled = "Cancelled";
inline constexpr const char* LspModified = "The document changed while Tidy worked on it";
inline constexpr const char* LspNoOutput =
    "Tidy wrote no cleaned text for the document: it has errors Tidy cannot mend (force-output is off)";
inline constexpr const char* LspOutputNotUtf8 =
    "Tidy's cleaned text is not UTF-8 (see output-encoding in the configuration): the document is left as "
    "it is";
inline constexpr const char* LspLosesContent =
    "%1: the document is left as it is (the setting allowLoss lets such a text replace it)";
inline constexpr const char* LspNotChecked = "Tidy could not check the document: %1";
inline constexpr const char* LspNoFilterFile =
    "No filter file is set: name one in the server's settings (filterFile) to hide messages";
inline constexpr const char* LspHidden = "\"%1\" is hidden: it was added to the filter file %2";
inline constexpr const char* LspUnknownCommand = "Unknown command: %1";
inline constexpr const char* LspUnreadableSetting = "The %1 of the settings cannot be read: %2";
// ConfigurationSaid in Strings.h takes %s, which QString::arg does not fill, so the two are not
// interchangeable.
inline constexpr const char* LspConfigurationSaid = "Tidy's configuration %1:\n%2";
// Worded in seconds although the setting's name ends in Ms: 60000 ms must be passed as 60.
inline constexpr const char* LspTimeLimit = "stopped after %1 s, the server's checkTimeoutMs";
} // namespace Str
