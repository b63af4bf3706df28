// SPDX-License-Identifier: MIT
#include "engine/TidyRun.h"

#include "engine/ConfigText.h"
#include "engine/ConfigurationVetting.h"
#include "engine/DepthGuard.h"
#include "engine/MessageCollector.h"
#include "engine/NamelessTextFile.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyConfiguration.h"
#include "engine/TidyDocument.h"
#include "engine/TidyThread.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"

#include <atomic>
#include <cerrno>
#include <climits>

namespace {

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

// One TidyLib buffer holds at most this many bytes (its sizes are 32-bit), the zero byte
// that ends the text included.
constexpr qsizetype kTidyBufferLimit = qsizetype(UINT_MAX) - 1;
std::atomic<qsizetype> g_TextLimit{0};
std::atomic<bool> g_LeaveOutUnreadable{true};

// Parse, clean and diagnose. Only libtidy runs here: a run stopped for its depth jumps
// out of it (CDepthGuard::Run).
int CheckSteps(TidyDoc doc, void* input)
{
    int status = tidyParseBuffer(doc, static_cast<TidyBuffer*>(input));
    if (status >= 0)
        status = tidyCleanAndRepair(doc);
    if (status >= 0)
        status = tidyRunDiagnostics(doc);
    return status;
}

// With "markup: no" TidyLib writes no document at all; that is no output, not an empty
// one, so the caller does not replace a text with nothing. Nor is the nothing it writes for a
// text with errors without force-output (its own rule, tidySaveBuffer's).
bool SaveOutput(TidyDoc doc, CTidyBuffer& output, bool force, bool& withheld)
{
    if ((force && !tidyOptSetBool(doc, TidyForceOutput, yes)) || !tidyOptGetBool(doc, TidyShowMarkup))
        return false;
    withheld = tidyErrorCount(doc) > 0 && !tidyOptGetBool(doc, TidyForceOutput);
    return !withheld && tidySaveBuffer(doc, output.Get()) >= 0;
}

// Loads with TidyLib's complaints about the file kept from standard error, where it prints
// them without a listener.
int LoadQuietly(TidyDoc doc, const QByteArray& name, QStringList* messages)
{
    CMessageCollector collector;
    collector.Listen(doc);
    const int result = tidyLoadConfig(doc, name.constData());
    tidySetMessageCallback(doc, nullptr);
    tidySetAppData(doc, nullptr);
    if (messages)
        *messages += collector.ConfigurationMessages();
    return result;
}

} // namespace

bool LoadConfiguration(TidyDoc doc, const QString& configFileName, QStringList* messages)
{
    // Only a plain file is a configuration: TidyLib opens a folder without complaint and
    // would wait for ever on a pipe.
    const int error = CheckRegularFile(configFileName);
    if (error != 0 && error != ENOENT)
        return false;
    if (error == 0) {
        const CFileReadResult file = ReadWholeFile(configFileName);
        const CConfigText text(file.bytes);
        if (file.ok && g_LeaveOutUnreadable.load() && text.HasUnreadableOption())
            return LoadConfigurationText(doc, text.WithoutUnreadableOptions(), messages);
    }
    return LoadQuietly(doc, EncodePath(configFileName), messages) >= 0;
}

bool LoadConfigurationText(TidyDoc doc, const QByteArray& text, QStringList* messages)
{
    const CNamelessTextFile copy(text);
    return copy.IsOpen() && LoadConfiguration(doc, copy.Name(), messages);
}

void LeaveOutUnreadableOptions(bool leaveOut)
{
    g_LeaveOutUnreadable.store(leaveOut);
}

void ConfineToBuffers(TidyDoc doc)
{
    for (TidyOptionId option : FileWritingOptions)
        tidyOptResetToDefault(doc, option);
}

qsizetype TidyTextLimit()
{
    const qsizetype set = g_TextLimit.load();
    return set > 0 ? set : kTidyBufferLimit;
}

void SetTidyTextLimit(qsizetype bytes)
{
    g_TextLimit.store(bytes > 0 ? qMin(bytes, kTidyBufferLimit) : 0);
}

CTidyRunResult TidyTextHere(const QByteArray& text, const CRunConfiguration& runConfiguration,
                            bool produceOutput, bool xmlFile, const void* stackTop, qsizetype stackLimit,
                            bool forceOutput)
{
    // The guard and the buffers are declared first so that the document, which uses them, goes first.
    CDepthGuard guard(stackTop, stackLimit);
    CTidyBuffer report;
    CTidyBuffer output;
    CMessageCollector messages(report.Get());
    CTidyDocument document(guard.Allocator());
    const TidyDoc doc = document.Get();
    const CTidyConfiguration& configuration = ConfigurationFor(runConfiguration);
    configuration.ApplyTo(doc, xmlFile);
    messages.Listen(doc);

    CTidyRunResult result;
    result.asXml = tidyOptGetBool(doc, TidyXmlTags);
    result.checkedBytes = qMin(text.size(), TidyTextLimit());
    result.status = AttachReportBuffer(doc, report);
    if (result.status >= 0) {
        // A whole text goes with the zero byte after it, as TidyLib's own string input hands
        // it over, so that a text without zero bytes is read exactly as before.
        const bool whole = result.checkedBytes == text.size();
        TidyBuffer input;
        tidyBufInit(&input);
        tidyBufAttach(&input, reinterpret_cast<byte*>(const_cast<char*>(text.constData())),
                      uint(result.checkedBytes) + (whole ? 1 : 0));
        if (!guard.Run(&CheckSteps, doc, &input, result.status)) {
            document.Abandon();
            guard.Abandon();
            CTidyRunResult stopped;
            stopped.tooDeep = true;
            stopped.asXml = result.asXml;
            stopped.checkedBytes = result.checkedBytes;
            return stopped;
        }
        tidyBufDetach(&input);
    }
    result.messages =
        messages.Records(QByteArrayView(text).first(result.checkedBytes), configuration.TabSize());
    // Output of a text only partly read would drop the rest.
    if (produceOutput && result.status >= 0 && result.checkedBytes == text.size() &&
        SaveOutput(doc, output, forceOutput, result.outputWithheld)) {
        result.hasOutput = true;
        result.output = output.ToByteArray();
    }
    return result;
}

CTidyRunResult TidyText(const QByteArray& text, const CRunConfiguration& configuration, bool produceOutput,
                        const QString& fileName, bool forceOutput)
{
    const bool xmlFile = IsXmlFileName(fileName);
    CTidyRunResult result;
    if (!TidyThread::Run([&] {
            result = TidyTextHere(text, configuration, produceOutput, xmlFile, TidyThread::StackTop(),
                                  TidyThread::StackLimit(), forceOutput);
        }))
        result.notRun = TidyThread::Unavailable();
    return result;
}

CTidyRunResult TidyText(const QByteArray& text, const QString& configFileName, bool produceOutput,
                        const QString& fileName)
{
    return TidyText(text, CRunConfiguration::Read(configFileName, false), produceOutput, fileName);
}

int ConfiguredTabSize(const QString& configFileName)
{
    int tabSize = 8;
    TidyThread::Run([&] {
        // A configuration libtidy died on in a worker is not loaded here: the default stands.
        const CRunConfiguration& configuration = CurrentRunConfiguration(configFileName, false);
        if (ConfigurationVetting::LoadsSafely(configuration))
            tabSize = ConfigurationFor(configuration).TabSize();
    });
    return tabSize;
}
