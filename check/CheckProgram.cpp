// SPDX-License-Identifier: MIT
#include "check/CheckProgram.h"
#include "core/PathCodec.h"

#include "check/CheckInputs.h"
#include "check/CheckOptions.h"
#include "check/ConsolePrompts.h"
#include "check/FixWriter.h"
#include "check/LineQuoting.h"
#include "check/Progress.h"
#include "check/ReportMerge.h"
#include "check/ReportSet.h"
#include "check/RunIdentity.h"
#include "check/RunnerThread.h"
#include "cleaning/HtmlProfile.h"
#include "core/FileIO.h"
#include "core/TextFormat.h"
#include "engine/CheckRunner.h"
#include "engine/FileReport.h"
#include "engine/TidyDocument.h"
#include "engine/TidyRun.h"
#include "filters/FilterList.h"

#include <QEventLoop>

namespace {

// The program's own texts may span lines; no other control character (from a file's line
// or a name) reaches the terminal or the log.
void Complain(QIODevice& err, const QString& text)
{
    err.write("quillmark-check: " + EscapedText(text, true) + '\n');
}

// A configuration file that cannot be read would leave Tidy's defaults in force, which is
// not what the run was asked for.
bool CheckConfiguration(const QString& path, QIODevice& err)
{
    const CFileReadResult file = ReadWholeFile(path);
    CTidyDocument probe;
    if (!file.ok || !LoadConfiguration(probe.Get(), path)) {
        Complain(err, QStringLiteral("the configuration file %1 cannot be read: %2")
                          .arg(DisplayPath(path), ErrorText(file.ok ? EINVAL : file.error)));
        return false;
    }
    return true;
}

bool LoadFilters(const QString& path, CFilterList& filters, QIODevice& err)
{
    CConsolePrompts prompts;
    QString name = path;
    const bool loaded = filters.LoadFile(name, prompts);
    for (const QString& said : prompts.Said())
        Complain(err, said);
    if (!loaded)
        Complain(
            err,
            QStringLiteral("the filter file %1 was not read, so nothing was checked").arg(DisplayPath(path)));
    return loaded;
}

// A report file that is one of the files checked would take its place.
QString ReportOverInput(const CCheckerOptions& options, const QList<CCheckInput>& inputs)
{
    for (const CReportTarget& target : options.reports) {
        const CFileStatus report = target.file.isEmpty() ? CFileStatus() : ReadFileStatus(target.file);
        if (!report.valid)
            continue;
        for (const CCheckInput& input : inputs) {
            const CFileStatus status = input.standardInput ? CFileStatus() : ReadFileStatus(input.path);
            if (status.valid && status.device == report.device && status.inode == report.inode)
                return QStringLiteral("the report %1 would be written over %2, a file to check")
                    .arg(DisplayPath(target.file), DisplayPath(input.path));
        }
    }
    return QString();
}

// --stdin-filename: standard input is reported, told HTML or XML, and placed below
// --output-dir under that name (its last part, so that it stays below the folder).
void NameStandardInput(QList<CCheckInput>& inputs, const QString& name)
{
    if (name.isEmpty())
        return;
    for (CCheckInput& input : inputs)
        if (input.standardInput) {
            input.path = name;
            input.relative = name.mid(name.lastIndexOf(u'/') + 1);
        }
}

CFileMessage FileMessageOf(const CReportedMessage& kept)
{
    CFileMessage message;
    message.line = kept.message.Line;
    message.column = kept.message.Column;
    message.kind = kept.kind;
    message.text = kept.message.Text;
    message.charColumn = kept.charColumn;
    message.key = kept.key;
    return message;
}

class CCheck
{
public:
    CCheck(const CCheckerOptions& options, QIODevice& in, QIODevice& out, QIODevice& err)
        : m_Options(options), m_In(in), m_Out(out), m_Err(err),
          m_Fix(options.outputDir, options.paths, options.walk.followLinks),
          m_ReportStream(options.toStdout ? err : out)
    {
    }

    int Run()
    {
        if (m_Options.hasConfig && !CheckConfiguration(m_Options.config, m_Err))
            return ExitStatus::Trouble;
        if (m_Options.hasFilters && !LoadFilters(m_Options.filters, m_Filters, m_Err))
            return ExitStatus::Trouble;
        CInputs inputs = CollectInputs(m_Options.paths, m_Options.walk);
        for (const QByteArray& note : inputs.notes)
            m_Err.write("quillmark-check: " + note + '\n');
        QList<CCheckInput>& all = inputs.files;
        NameStandardInput(all, m_Options.stdinName);
        if (const QString wrong = ReportOverInput(m_Options, all); !wrong.isEmpty()) {
            Complain(m_Err, wrong);
            return ExitStatus::Trouble;
        }
        CCheckerOptions options = m_Options;
        options.report.shardTotal = all.size();
        options.report.run = CRunIdentity::Of(m_Options).ToJson();
        for (qsizetype i = 0; i < all.size(); ++i)
            if (options.report.shardCount == 0 ||
                InShard(all[i], options.report.shardIndex, options.report.shardCount))
                m_Chosen.append({i, all[i]});
        if (m_Options.toStdout && m_Chosen.size() != 1) {
            Complain(m_Err, QStringLiteral("--stdout prints the cleaned text of one file; %1 were found")
                                .arg(m_Chosen.size()));
            return ExitStatus::Trouble;
        }
        m_Reports = std::make_unique<CReportSet>(options, m_ReportStream,
                                                 StreamColor(m_Options.color, m_ReportStream));
        CheckChosen();
        // A run that checked nothing has not shown that anything passes: a path or a glob
        // is most likely wrong.
        if (all.isEmpty())
            Complain(m_Err, QStringLiteral("no files to check"));
        // A run that could check none of its files (no Tidy thread, a configuration libtidy
        // dies on) is trouble, whatever the files' results.
        int status = all.isEmpty() || m_RunFailed ? int(ExitStatus::Trouble)
                                                  : m_Summary.ExitStatus(m_Options.report.thresholds);
        if (!m_Reports->Finish(m_Summary, status, m_Err))
            status = ExitStatus::Trouble;
        return status;
    }

private:
    struct CChosen
    {
        qsizetype index; // in the whole list
        CCheckInput input;
    };

    // Hands the chosen files to the check runner and reports each result as it comes, in
    // order; a file the walk could not read is reported in its place without a run.
    void CheckChosen()
    {
        QList<CCheckRequest> requests;
        QList<qsizetype> requested; // m_Chosen's index of each request
        for (qsizetype i = 0; i < m_Chosen.size(); ++i) {
            const CCheckInput& input = m_Chosen[i].input;
            if (input.error != 0)
                continue;
            CCheckRequest request;
            request.path = input.path;
            if (input.standardInput)
                request.text = StandardInput();
            request.wantOutput = m_Options.fix;
            request.checkLoss = m_Options.fix && !m_Options.allowLoss;
            // As tidy -m: a file with errors is cleaned only where force-output says yes, or --force.
            request.forceOutput = m_Options.force;
            requests.append(std::move(request));
            requested.append(i);
            if (m_Options.fix && !input.standardInput)
                m_Statuses.insert(i, ReadFileStatus(input.path));
        }
        // The progress line shares standard error with nothing but warnings: not with --quiet,
        // nor with a report that goes there.
        CProgress progress(m_Chosen.size(), !m_Options.quiet && !m_Options.toStdout);
        qsizetype next = 0; // the next of m_Chosen to report
        const auto reportUpTo = [&](qsizetype end) {
            for (; next < end; ++next)
                Report(next, UnreadableResult(m_Chosen[next].input.error));
        };
        CRunHandlers handlers;
        handlers.results = [&](qsizetype first, const QList<CCheckResult>& results) {
            for (qsizetype i = 0; i < results.size(); ++i) {
                reportUpTo(requested[first + i]);
                Report(next++, results[i]);
            }
            progress.Show(next);
        };
        handlers.notice = [this](const QString& text) { Complain(m_Err, text); };
        handlers.failed = [this](const QString& why) {
            Complain(m_Err, why);
            m_RunFailed = true;
        };
        // Said once for the run, not for each file that was checked with it.
        handlers.configurationRead = [this](const QStringList& messages) {
            for (const QString& message : messages)
                Complain(m_Err, DisplayPath(m_Options.config) + QStringLiteral(": ") + message);
            m_Reports->SetConfigurationMessages(messages);
        };
        CCheckOptions run;
        run.configFileName = m_Options.hasConfig ? m_Options.config : QString();
        run.htmlProfile = m_Options.ProfileOn();
        run.timeLimitMs = m_Options.timeoutSeconds * 1000;
        run.workers = m_Options.jobs;
        RunOnRunnerThread(requests, run, handlers);
        reportUpTo(m_Chosen.size());
        progress.Finish();
    }

    static CCheckResult UnreadableResult(int error)
    {
        CCheckResult result;
        result.outcome = CCheckResult::Outcome::Unreadable;
        result.error = error;
        return result;
    }

    void Report(qsizetype chosen, const CCheckResult& result)
    {
        const CChosen& item = m_Chosen[chosen];
        const CFileReport report = FileReportOf(result, HiddenTest(), DisplayTexts::Left,
                                                m_Options.ProfileOn() ? &CHtmlProfile::Standard() : nullptr);
        CCheckedFile file;
        file.index = item.index;
        file.path = item.input.path;
        file.checked = report.errorText.isEmpty();
        file.error = report.errorText;
        if (file.checked)
            file.textDigest = result.textDigest;
        file.state = report.state;
        file.profileHidden = report.HiddenCount(HiddenBy::Profile);
        file.inlineHidden = report.HiddenCount(HiddenBy::Inline);
        for (const CReportedMessage& kept : report.messages)
            if (kept.IsShown())
                file.messages.append(FileMessageOf(kept));
        if (m_Options.fix && file.checked && m_Options.toStdout)
            PrintCleaned(result, file);
        else if (m_Options.fix && file.checked)
            m_Fix.Apply(item.input, result, m_Statuses.value(chosen), file);
        if (m_Options.report.thresholds.errorsOnly)
            file.KeepErrorsOnly();
        else if (m_Options.quiet)
            file.KeepAtLeast(Kind::Warning);
        m_Reports->Add(file);
        m_Summary.Add(file);
    }

    // --fix --stdout: the cleaned text goes to standard output, under the rules of --fix.
    void PrintCleaned(const CCheckResult& result, CCheckedFile& file)
    {
        if (result.outcome != CCheckResult::Outcome::Checked)
            return;
        if (CFixWriter::Refuse(result, file))
            return;
        m_Out.write(result.run.output);
        file.fix = FixResult::Written;
        file.fixDetail = QStringLiteral("-");
    }

    CReportParser::HiddenTest HiddenTest() const
    {
        if (!m_Options.hasFilters)
            return {};
        return [this](const QString& text) { return m_Filters.IsFiltered(text); };
    }

    QByteArray StandardInput()
    {
        if (!m_StdinRead) {
            m_Stdin = m_In.readAll();
            m_StdinRead = true;
        }
        return m_Stdin;
    }

    const CCheckerOptions& m_Options;
    QIODevice& m_In;
    QIODevice& m_Out;
    QIODevice& m_Err;
    CFilterList m_Filters;
    CFixWriter m_Fix;
    QList<CChosen> m_Chosen;
    QHash<qsizetype, CFileStatus> m_Statuses;
    QIODevice& m_ReportStream;
    std::unique_ptr<CReportSet> m_Reports;
    CCheckSummary m_Summary;
    bool m_RunFailed = false;
    bool m_StdinRead = false;
    QByteArray m_Stdin;
};

} // namespace

int RunCheckProgram(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err)
{
    CParsedOptions parsed = ParseCheckOptions(arguments);
    switch (parsed.action) {
    case CParsedOptions::Action::Print:
        out.write(parsed.text.toUtf8());
        return ExitStatus::Clean;
    case CParsedOptions::Action::UsageError:
        Complain(err, parsed.text);
        err.write("Try 'quillmark-check --help' for more.\n");
        return ExitStatus::Trouble;
    case CParsedOptions::Action::Run:
        break;
    }
    QStringList notes;
    const QString wrong = ApplyProjectFile(parsed.options, notes);
    for (const QString& note : notes)
        Complain(err, note);
    if (!wrong.isEmpty()) {
        Complain(err, wrong);
        return ExitStatus::Trouble;
    }
    if (parsed.options.merge)
        return MergeReports(parsed.options, out, err);
    return CCheck(parsed.options, in, out, err).Run();
}
