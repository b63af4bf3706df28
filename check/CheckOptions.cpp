/*
 * Turns the arguments of quillmark-check into a CParsedOptions and later fills its gaps from the
 * project file. ParseCheckOptions builds a Qt parser from CheckOptionTable, answers help, version
 * and completion requests at once, and otherwise has ReadValues fill the options. ReadValues calls
 * the smaller readers and ends with Conflicts, which needs the fields already set. The checks hand
 * back a sentence saying what is wrong, or an empty string, and the first problem ends the
 * reading. ApplyProjectFile comes after a successful parse and relies on the command line's own
 * values having passed these checks.
 */
#include "check/CheckOptions.h"

#include "check/OptionTable.h"
#include "check/PathGlobs.h"
#include "config/ProjectFile.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"

#include <QCommandLineParser>
#include <climits>
#include <tidy/tidy.h>

namespace {

// The exit statuses promised here are worked out in CCheckSummary::ExitStatus and in the program's
// early returns, so a change there has to be repeated in this text. It is converted with
// fromLatin1, so characters outside ASCII in a UTF-8 source would come out garbled.
const char* const kDescription =
    "Checks HTML and XML files with HTML Tidy, as the Quillmark window does, and reports what Tidy found.\n"
    "PATH is a file, a folder (searched recursively for the window's HTML and XML names: *.htm, *.html,\n"
    "*.xml) or - for standard input.\n"
    "\n"
    "Exit status: 0 when nothing at or above the threshold was found (by default any warning or error;\n"
    "--errors-only: any error; --max-warnings N: any error or more than N warnings), 1 when something\n"
    "was or when --fix did not write a file because Tidy's cleaned text leaves out some of its content,\n"
    "2 for a usage error, no files to check, a file that could not be read or checked, or a file\n"
    "--fix could not write.";

// value is written even when the result is false: toInt gives 0 for text that is no number or does
// not fit an int. Callers must therefore stop on false and not use what value holds.
bool ReadCount(const QString& text, int minimum, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= minimum;
}

// "2/7" gives index 2 and count 7. "3/2" fails the last test, "0/2" the minimum of 1, and "1/2/3"
// has three parts. A failure may already have changed index or count.
bool ReadShard(const QString& text, int& index, int& count)
{
    const QStringList parts = text.split(u'/');
    return parts.size() == 2 && ReadCount(parts[0], 1, index) && ReadCount(parts[1], 1, count) &&
           index <= count;
}

// The profiles a run may name: none for every message, html for the HTML Living Standard's.
bool IsProfileName(const QString& name)
{
    // An empty name passes, so --profile with an empty value is no error; ApplyProjectFile then
    // treats the profile as left open.
    return name.isEmpty() || name == QLatin1String("html") || name == QLatin1String("none");
}

// The name must be one that AddOptions registered from the table: for an unknown one Qt only logs
// a warning and answers false.
bool IsSet(const QCommandLineParser& parser, const char* name)
{
    return parser.isSet(QLatin1String(name));
}

// Gives the last value when an option is repeated and an empty string when it is absent, so a
// caller that must tell absent from empty asks IsSet as well.
QString Value(const QCommandLineParser& parser, const char* name)
{
    return parser.value(QLatin1String(name));
}

// A glob that cannot match as written: a usage error, not a run that silently takes nothing.
QString BadGlob(const CInputRules& rules)
{
    // Pointers keep the lists from being copied into the initializer list. The three texts go into
    // one arg() call so that a %1 inside a glob is not taken for a placeholder.
    for (const auto& [option, globs] :
         {std::pair{"--include", &rules.include}, {"--exclude", &rules.exclude}})
        for (const QString& glob : *globs)
            if (const QString problem = CPathGlobs::Problem(glob); !problem.isEmpty())
                return QStringLiteral("%1 \"%2\" is not a valid glob: %3")
                    .arg(QLatin1String(option), glob, problem);
    return QString();
}

// Each --format FORMAT[=FILE]; --output names the file of the one without a file of its own.
QString ReadReports(const QCommandLineParser& parser, CCheckerOptions& options)
{
    const QStringList given = parser.values(QStringLiteral("format"));
    for (const QString& value : given.isEmpty() ? QStringList{QStringLiteral("text")} : given) {
        // Only the first = separates, so "text=a=b.txt" means format text and file a=b.txt.
        // Without one, equals is -1 and left(-1) returns the whole value, which is then the format
        // name.
        const qsizetype equals = value.indexOf(u'=');
        CReportTarget target;
        if (!ReportFormatForName(value.left(equals), target.format))
            return QStringLiteral("unknown --format \"%1\": %2")
                .arg(value.left(equals), ReportFormatNames().join(QStringLiteral(", ")));
        if (equals >= 0) {
            target.file = value.mid(equals + 1);
            if (target.file.isEmpty())
                return QStringLiteral("--format %1= names no file").arg(value.left(equals));
        }
        options.reports.append(target);
    }
    // These pointers lead into options.reports, so nothing may be appended to that list from here
    // until --output has been stored through one of them.
    QList<CReportTarget*> unnamed;
    for (CReportTarget& target : options.reports)
        if (target.file.isEmpty())
            unnamed.append(&target);
    if (unnamed.size() > 1)
        return QStringLiteral("%1 reports would go to one stream; give each but one a file (--format "
                              "FORMAT=FILE)")
            .arg(unnamed.size());
    // At most one report without a file is left at this point, so first() is the only candidate.
    // With no --format at all it is the default text report, which --output then sends to a file.
    if (IsSet(parser, "output")) {
        if (unnamed.isEmpty())
            return QStringLiteral("--output has no report to take: every --format names its own file");
        unnamed.first()->file = Value(parser, "output");
        if (unnamed.first()->file.isEmpty())
            return QStringLiteral("--output names no file");
    }
    QStringList files;
    for (const CReportTarget& target : options.reports) {
        // The cleaned absolute path is compared, not the text given, so that two spellings of one
        // path can be recognised. A report without a file is never held to be a duplicate.
        const QString identity = CleanAbsolutePath(target.file);
        if (!target.file.isEmpty() && files.contains(identity))
            return QStringLiteral("two reports would be written to %1").arg(target.file);
        files << identity;
    }
    return QString();
}

// Without the option the choice is Auto, but an empty value given explicitly is an error, which is
// why IsSet is asked first.
QString ReadColor(const QCommandLineParser& parser, ColorChoice& color)
{
    const QString value = Value(parser, "color");
    if (!IsSet(parser, "color") || value == QLatin1String("auto"))
        color = ColorChoice::Auto;
    else if (value == QLatin1String("always"))
        color = ColorChoice::Always;
    else if (value == QLatin1String("never"))
        color = ColorChoice::Never;
    else
        return QStringLiteral("--color wants auto, always or never");
    return QString();
}

// What the options read say is wrong together; empty when nothing is.
QString Conflicts(const QCommandLineParser& parser, const CCheckerOptions& options)
{
    if (options.paths.isEmpty())
        return options.merge ? QStringLiteral("--merge needs the JSON reports to join")
                             : QStringLiteral("no PATH given");
    if (!options.fix && IsSet(parser, "output-dir"))
        return QStringLiteral("--output-dir needs --fix (without --fix no file is written)");
    if (!options.fix && options.allowLoss)
        return QStringLiteral("--allow-loss needs --fix (without --fix no file is written)");
    if (!options.fix && options.force)
        return QStringLiteral("--force needs --fix (without --fix no file is written)");
    if (!options.fix && options.toStdout)
        return QStringLiteral("--stdout needs --fix (it prints Tidy's cleaned text)");
    if (options.toStdout && IsSet(parser, "output-dir"))
        return QStringLiteral("--stdout and --output-dir both say where the cleaned text goes; give one");
    // A file from a path can be written back in place, but standard input has no place to go back
    // to. outputDir itself is tested, so an --output-dir with an empty value does not satisfy
    // this.
    if (options.fix && !options.toStdout && options.paths.contains(QStringLiteral("-")) &&
        options.outputDir.isEmpty())
        return QStringLiteral("--fix cannot write back to standard input; give --output-dir or --stdout");
    if (IsSet(parser, "stdin-filename") && !options.paths.contains(QStringLiteral("-")))
        return QStringLiteral("--stdin-filename names standard input, but no PATH is -");
    if (IsSet(parser, "stdin-filename") && options.stdinName.isEmpty())
        return QStringLiteral("--stdin-filename names no file");
    if (options.merge) {
        // Options that shape the checking are refused by name. --max-warnings is not among them,
        // since the threshold still counts for a merge, as in ApplyProjectFile.
        for (const char* option : {"config", "filters", "fix", "allow-loss", "force", "jobs", "timeout",
                                   "include", "exclude", "shard", "stdin-filename", "stdout",
                                   "no-default-excludes", "follow-links", "cross-filesystems"})
            if (IsSet(parser, option))
                return QStringLiteral("--%1 does not go with --merge: the shards were checked already")
                    .arg(QLatin1String(option));
    }
    return QString();
}

// Qt's help names the program by the path it was started with; the name reads better.
QString HelpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QLatin1String(" [options]"));
    // 7 is the length of "Usage: ". For "Usage: /usr/bin/quillmark-check [options]" the marker is
    // found at 31, so the 24 characters of the path are replaced. Text of another form, such as a
    // translated one, stays as it is.
    if (text.startsWith(QLatin1String("Usage: ")) && options > 0)
        text.replace(7, options - 7, QStringLiteral("quillmark-check"));
    return text;
}

void AddOptions(QCommandLineParser& parser)
{
    for (const COptionRow& row : CheckOptionTable()) {
        QCommandLineOption option(row.names, row.help);
        // For Qt an option takes a value only if it has a value name; without this call it would
        // be a plain flag.
        if (row.value != OptionValue::None)
            option.setValueName(row.valueName);
        parser.addOption(option);
    }
}

// The values of the options that say what to check and how to report it.
QString ReadValues(const QCommandLineParser& parser, CCheckerOptions& options)
{
    options.paths = parser.positionalArguments();
    // Whether the option was given is kept apart from its value, so that even an empty --config
    // keeps the project file's from being used.
    options.hasConfig = IsSet(parser, "config");
    options.config = Value(parser, "config");
    options.hasFilters = IsSet(parser, "filters");
    options.filters = Value(parser, "filters");
    if (QString wrong = ReadReports(parser, options); !wrong.isEmpty())
        return wrong;
    if (QString wrong = ReadColor(parser, options.color); !wrong.isEmpty())
        return wrong;
    options.quiet = IsSet(parser, "quiet");
    options.stdinName = Value(parser, "stdin-filename");
    options.report.summary = IsSet(parser, "summary");
    options.report.thresholds.errorsOnly = IsSet(parser, "errors-only");
    // maxWarnings is touched only when the option is given; ApplyProjectFile reads a negative
    // number as left open.
    if (IsSet(parser, "max-warnings") &&
        !ReadCount(Value(parser, "max-warnings"), 0, options.report.thresholds.maxWarnings))
        return QStringLiteral("--max-warnings wants a number of 0 or more");
    options.fix = IsSet(parser, "fix");
    options.outputDir = Value(parser, "output-dir");
    options.toStdout = IsSet(parser, "stdout");
    options.allowLoss = IsSet(parser, "allow-loss");
    options.force = IsSet(parser, "force");
    options.profile = Value(parser, "profile");
    if (IsSet(parser, "profile") && !IsProfileName(options.profile))
        return QStringLiteral("--profile wants html or none");
    options.jobs = -1; // the runner's own default
    if (IsSet(parser, "jobs") && !ReadCount(Value(parser, "jobs"), 1, options.jobs))
        return QStringLiteral("-j wants a number of 1 or more");
    // The runner is given the limit in milliseconds as an int. INT_MAX / 1000 is 2147483, and
    // 2147484 seconds times 1000 would overflow.
    if (IsSet(parser, "timeout") && (!ReadCount(Value(parser, "timeout"), 0, options.timeoutSeconds) ||
                                     options.timeoutSeconds > INT_MAX / 1000))
        return QStringLiteral("--timeout wants a number of seconds, 0 or more");
    if (IsSet(parser, "shard") &&
        !ReadShard(Value(parser, "shard"), options.report.shardIndex, options.report.shardCount))
        return QStringLiteral("--shard wants K/N with 1 <= K <= N, such as 2/7");
    options.merge = IsSet(parser, "merge");
    options.walk.include = parser.values(QStringLiteral("include"));
    options.walk.exclude = parser.values(QStringLiteral("exclude"));
    options.walk.defaultExcludes = !IsSet(parser, "no-default-excludes");
    options.projectFile = !IsSet(parser, "no-project-file");
    options.walk.followLinks = IsSet(parser, "follow-links");
    options.walk.crossFileSystems = IsSet(parser, "cross-filesystems");
    options.walk.outputDir = options.outputDir;
    if (QString bad = BadGlob(options.walk); !bad.isEmpty())
        return bad;
    // Last, because it compares fields that the lines above fill in.
    return Conflicts(parser, options);
}

} // namespace

CParsedOptions ParseCheckOptions(const QStringList& arguments)
{
    CParsedOptions parsed;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    AddOptions(parser);
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Files, folders, or - for standard input."),
                                 QStringLiteral("PATH..."));
    // Returns a copy of parsed and overrides an action set earlier, which the completion branch
    // needs after it has chosen Print.
    const auto fail = [&parsed](const QString& text) {
        parsed.action = CParsedOptions::Action::UsageError;
        parsed.text = text;
        return parsed;
    };
    // parse() reports a failure, where process() would end the program itself. It skips the first
    // entry as the program name, so one is put in front of the arguments.
    if (!parser.parse(QStringList{QStringLiteral("quillmark-check")} + arguments))
        return fail(parser.errorText());
    // Answered before ReadValues, so --help works without a PATH or beside options that conflict.
    // An unknown option has already failed above.
    if (IsSet(parser, "help") || IsSet(parser, "version") || IsSet(parser, "completion")) {
        parsed.action = CParsedOptions::Action::Print;
        // The version names the libtidy it checks with, whose messages its reports hold.
        if (IsSet(parser, "help"))
            parsed.text = HelpText(parser);
        else if (IsSet(parser, "version"))
            parsed.text = QStringLiteral("quillmark-check " QUILLMARK_VERSION "\nlibtidy %1\n")
                              .arg(QString::fromLatin1(tidyLibraryVersion()));
        else if (const QByteArray script = CompletionScript(Value(parser, "completion")); !script.isEmpty())
            parsed.text = QString::fromUtf8(script);
        else
            return fail(QStringLiteral("--completion wants bash, zsh or fish"));
        return parsed;
    }
    if (const QString wrong = ReadValues(parser, parsed.options); !wrong.isEmpty())
        return fail(wrong);
    return parsed;
}

QString ApplyProjectFile(CCheckerOptions& options, QStringList& notes)
{
    if (!options.projectFile)
        return QString();
    const CProjectFileRead read = FindProjectFile(WorkingFolder());
    // Passed on before any return below, so the notes reach the user even when no file was found
    // or it has an error.
    notes << read.notes;
    if (!read.found)
        return QString();
    if (!read.ok)
        return read.error;
    const CProjectSettings& project = read.settings;
    // A number from the command line is 0 or more, so --max-warnings 0 stands even if the project
    // allows 5.
    if (options.report.thresholds.maxWarnings < 0)
        options.report.thresholds.maxWarnings = project.maxWarnings;
    if (options.merge) // the shards were checked already: only the verdict's threshold is left
        return QString();
    if (!options.hasConfig && !project.config.isEmpty()) {
        options.hasConfig = true;
        options.config = project.config;
    }
    if (!options.hasFilters && !project.filters.isEmpty()) {
        options.hasFilters = true;
        options.filters = project.filters;
    }
    // The project's profile is judged only when it would be used; one given on the command line
    // hides a bad name in the file.
    if (options.profile.isEmpty() && !IsProfileName(project.profile))
        return DisplayPath(project.path) +
               QStringLiteral(": profile wants html or none, not \"%1\"").arg(project.profile);
    if (options.profile.isEmpty())
        options.profile = project.profile;
    // The lists are not joined: a single --include replaces all of the project's include globs,
    // and --exclude does the same for its own list.
    if (options.walk.include.isEmpty())
        options.walk.include = project.include;
    if (options.walk.exclude.isEmpty())
        options.walk.exclude = project.exclude;
    // ReadValues has already refused bad globs from the command line, so a problem found here
    // comes from the project file and is reported under its path.
    if (QString bad = BadGlob(options.walk); !bad.isEmpty())
        return DisplayPath(project.path) + QStringLiteral(": ") + bad;
    return QString();
}
