#pragma once

#include <QByteArray>
#include <QString>
#include <tidy/tidy.h>

struct CTidyRunResult
{
    int status = 0;         // TidyLib's status of the last step carried out
    QByteArray report;      // TidyLib's report, UTF-8 with "\n" line ends
    bool hasOutput = false; // true when TidyLib was asked for the cleaned document and wrote it
    QByteArray output;      // the cleaned document (may be empty even when hasOutput)
};

// Checks the bytes of text up to its first zero byte with a fresh TidyLib document that
// has loaded configFileName (none when empty); produceOutput also asks for the cleaned
// document. Nothing of the document outlives the call.
CTidyRunResult TidyText(const QByteArray& text, const QString& configFileName, bool produceOutput);

// The tab-size of that configuration (8 by default), at least 1: TidyLib counts a tab as
// one column for tab-size 0 and 1 alike.
int ConfiguredTabSize(const QString& configFileName);

// tidyLoadConfig; false when it reports a severe failure (such as a file that cannot be
// opened); lines with unknown options or bad values do not make it fail. What TidyLib
// says about bad lines is discarded, not printed. Tidy runs and the configuration
// commands load through here alike.
bool LoadConfiguration(TidyDoc doc, const QString& configFileName);

// The options by which a configuration could make TidyLib write files of its own.
inline constexpr TidyOptionId FileWritingOptions[] = {TidyErrFile, TidyOutFile, TidyWriteBack, TidyEmacsFile,
                                                      TidyKeepFileTimes};

// Resets the FileWritingOptions, so that a run writes only into its buffers. Kept apart
// from LoadConfiguration so that the configuration commands still read and save those
// options unchanged.
void ConfineToBuffers(TidyDoc doc);
