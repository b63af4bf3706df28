#include "engine/TidyRun.h"

#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"

#include <cerrno>
#include <climits>

namespace {

Bool TIDY_CALL DiscardReport(TidyDoc, TidyReportLevel, uint, uint, ctmbstr)
{
    return no;
}

// TidyLib fixes the report's encoding and line end from the output options when the
// buffer is attached. A configuration with UTF-16 output or "newline: CR" would make
// the report unreadable, so attach it as UTF-8 with LF and then restore both options for
// the cleaned document.
int AttachReportBuffer(TidyDoc doc, CTidyBuffer& report)
{
    const ulong encoding = tidyOptGetInt(doc, TidyOutCharEncoding);
    const ulong newline = tidyOptGetInt(doc, TidyNewline);
    tidyOptSetInt(doc, TidyOutCharEncoding, TidyEncUtf8);
    tidyOptSetInt(doc, TidyNewline, TidyLF);
    const int status = tidySetErrorBuffer(doc, report.Get());
    tidyOptSetInt(doc, TidyOutCharEncoding, encoding);
    tidyOptSetInt(doc, TidyNewline, newline);
    return status;
}

int CheckText(TidyDoc doc, const QByteArray& text)
{
    // constData() is zero-terminated, so TidyLib reads up to the first zero byte.
    int status = tidyParseString(doc, text.constData());
    if (status >= 0)
        status = tidyCleanAndRepair(doc);
    if (status >= 0)
        status = tidyRunDiagnostics(doc);
    return status;
}

// With "markup: no" TidyLib writes no document at all; that is no output, not an empty
// one, so the caller does not replace a text with nothing.
bool SaveOutput(TidyDoc doc, CTidyBuffer& output)
{
    if (!tidyOptSetBool(doc, TidyForceOutput, yes) || !tidyOptGetBool(doc, TidyShowMarkup))
        return false;
    return tidySaveBuffer(doc, output.Get()) >= 0;
}

// Loads with TidyLib's complaints about the file discarded: without a filter it prints
// them on stderr.
int LoadQuietly(TidyDoc doc, const QByteArray& name)
{
    tidySetReportFilter(doc, DiscardReport);
    const int result = tidyLoadConfig(doc, name.constData());
    tidySetReportFilter(doc, nullptr);
    return result;
}

// Reads the file again with indenting on beforehand, so that TidyLib keeps its spacing.
// Only a file that itself says "indent: no" loses it; the default stands in then.
void RestoreIndentSpaces(TidyDoc doc, const QByteArray& name)
{
    CTidyDocument probe;
    tidyOptSetInt(probe.Get(), TidyIndentContent, TidyYesState);
    if (LoadQuietly(probe.Get(), name) >= 0 &&
        tidyOptGetInt(probe.Get(), TidyIndentContent) != ulong(TidyNoState))
        tidyOptSetInt(doc, TidyIndentSpaces, tidyOptGetInt(probe.Get(), TidyIndentSpaces));
    else
        tidyOptResetToDefault(doc, TidyIndentSpaces);
}

} // namespace

bool LoadConfiguration(TidyDoc doc, const QString& configFileName)
{
    // Only a plain file is a configuration: TidyLib opens a folder without complaint and
    // would wait for ever on a pipe.
    const int error = CheckRegularFile(configFileName);
    if (error != 0 && error != ENOENT)
        return false;
    const QByteArray name = EncodePath(configFileName);
    const int result = LoadQuietly(doc, name);
    // After every load TidyLib zeroes indent-spaces while indent is off. Saving would
    // then persist that adjustment as "indent-spaces: 0" and lose the spacing the
    // person gets back when indenting is switched on again, so the file's own value is
    // put back. With indent off the spacing has no effect, and TidyLib zeroes it again
    // when it parses, so a run is unchanged.
    if (result >= 0 && tidyOptGetInt(doc, TidyIndentContent) == ulong(TidyNoState) &&
        tidyOptGetInt(doc, TidyIndentSpaces) == 0)
        RestoreIndentSpaces(doc, name);
    return result >= 0;
}

void ConfineToBuffers(TidyDoc doc)
{
    for (TidyOptionId option : {TidyErrFile, TidyOutFile, TidyWriteBack, TidyEmacsFile, TidyKeepFileTimes})
        tidyOptResetToDefault(doc, option);
}

CTidyRunResult TidyText(const QByteArray& text, const QString& configFileName, bool produceOutput)
{
    // The buffers are declared first so that the document, which points at them, goes first.
    CTidyBuffer report;
    CTidyBuffer output;
    CTidyDocument document;
    const TidyDoc doc = document.Get();
    if (!configFileName.isEmpty())
        LoadConfiguration(doc, configFileName);
    ConfineToBuffers(doc);

    CTidyRunResult result;
    result.status = AttachReportBuffer(doc, report);
    if (result.status >= 0)
        result.status = CheckText(doc, text);
    result.report = report.ToByteArray();
    if (produceOutput && result.status >= 0 && SaveOutput(doc, output)) {
        result.hasOutput = true;
        result.output = output.ToByteArray();
    }
    return result;
}

int ConfiguredTabSize(const QString& configFileName)
{
    CTidyDocument document;
    if (!configFileName.isEmpty())
        LoadConfiguration(document.Get(), configFileName);
    const ulong tabSize = tidyOptGetInt(document.Get(), TidyTabSize);
    return tabSize < 1 ? 1 : int(qMin<ulong>(tabSize, INT_MAX));
}
