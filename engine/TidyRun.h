#pragma once

#include "engine/TidyConfiguration.h"
#include "engine/TidyMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <tidy/tidy.h>

struct CTidyRunResult
{
    int status = 0;                 // TidyLib's status of the last step carried out
    QList<CMessageRecord> messages; // what TidyLib's report said, in its order (CMessageCollector)
    bool hasOutput = false;         // true when TidyLib was asked for the cleaned document and wrote it
    // Asked for it without forcing, libtidy held the cleaned document back: the text has
    // errors and the configuration does not say force-output: yes.
    bool outputWithheld = false;
    QByteArray output;    // the cleaned document (may be empty even when hasOutput)
    bool tooDeep = false; // stopped as nested too deeply: no report, no output
    bool asXml = false;   // checked as XML (input-xml)
    // The bytes of the text Tidy read: all of them, except past what one TidyLib buffer
    // holds (4 GiB), when the messages describe only this many and no output is taken.
    qsizetype checkedBytes = 0;
    QString notRun; // why Tidy did not run at all (TidyThread::Unavailable); empty when it ran
};

// Checks text with a fresh TidyLib document that has the options of the configuration, on
// the Tidy thread (engine/TidyThread.h), waiting for the result. The whole text is handed
// over with its length: TidyLib drops zero bytes and other control characters as it reads,
// as it always has, and reads UTF-16 that starts with a byte-order mark. fileName decides
// whether the text is XML (IsXmlFileName); it is not read. produceOutput also asks for the
// cleaned document: forced (force-output: yes) unless forceOutput is false, when libtidy's own
// rule decides. Nothing of the document outlives the call.
CTidyRunResult TidyText(const QByteArray& text, const CRunConfiguration& configuration, bool produceOutput,
                        const QString& fileName = QString(), bool forceOutput = true);
// The same with the configuration file as it is now (none when empty), without the profile.
CTidyRunResult TidyText(const QByteArray& text, const QString& configFileName, bool produceOutput,
                        const QString& fileName = QString());

// The same on the calling thread, measured against a stack of stackLimit bytes from
// stackTop (no limit when null): for the Tidy thread and for measuring.
CTidyRunResult TidyTextHere(const QByteArray& text, const CRunConfiguration& configuration,
                            bool produceOutput, bool xmlFile, const void* stackTop, qsizetype stackLimit,
                            bool forceOutput = true);

// The most bytes one run reads; tests lower it (0 restores TidyLib's own limit).
qsizetype TidyTextLimit();
void SetTidyTextLimit(qsizetype bytes);

// The tab-size of that configuration (8 by default), at least 1: TidyLib counts a tab as
// one column for tab-size 0 and 1 alike.
int ConfiguredTabSize(const QString& configFileName);

// tidyLoadConfig; false when it reports a severe failure (such as a file that cannot be
// opened); lines with unknown options or bad values do not make it fail. What TidyLib
// says about bad lines is not printed: its texts go to messages when given ("Config:
// unknown option: x"). Tidy runs and the configuration commands load through here alike.
// Entries that libtidy would crash on (options it has no reader for, such as
// "doctype-mode") are left out of what it reads.
bool LoadConfiguration(TidyDoc doc, const QString& configFileName, QStringList* messages = nullptr);
// The same for a configuration's text, which libtidy reads from a temporary copy.
bool LoadConfigurationText(TidyDoc doc, const QByteArray& text, QStringList* messages = nullptr);
// Whether those entries are left out (they are, unless a test lets libtidy crash on them, to
// show what happens when a line no guard knows of does).
void LeaveOutUnreadableOptions(bool leaveOut);

// The options by which a configuration could make TidyLib write files of its own.
inline constexpr TidyOptionId FileWritingOptions[] = {TidyErrFile, TidyOutFile, TidyWriteBack, TidyEmacsFile,
                                                      TidyKeepFileTimes};

// Resets the FileWritingOptions, so that a run writes only into its buffers. Kept apart
// from LoadConfiguration so that the configuration commands still read and save those
// options unchanged.
void ConfineToBuffers(TidyDoc doc);
