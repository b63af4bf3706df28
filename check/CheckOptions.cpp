#include "check/CheckOptions.h"

#include "check/PathGlobs.h"

#include <QCommandLineParser>
#include <tidy/tidy.h>

namespace {

const char* const kDescription =
    "Checks HTML and XML files with HTML Tidy, as the Quillmark window does, and reports what Tidy found.\n"
    "PATH is a file, a folder (searched recursively for the window's HTML and XML names: *.htm, *.html,\n"
    "*.xml) or - for standard input.\n"
    "\n"
    "Exit status: 0 when nothing at or above the threshold was found (by default any warning or error;\n"
    "--errors-only: any error; --max-warnings N: any error or more than N warnings), 1 when something\n"
    "was, 2 for a usage error, no files to check, a file that could not be read or checked, or a file\n"
    "--fix could not write.";

struct COptionSet
{
    QCommandLineOption config{QStringLiteral("config"), QStringLiteral("Tidy's configuration file."),
                              QStringLiteral("FILE")};
    QCommandLineOption filters{
        QStringLiteral("filters"),
        QStringLiteral("A filter file of the window; its enabled entries are not reported."),
        QStringLiteral("FILE")};
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("The report: text (default), json, junit, sarif or github."),
                              QStringLiteral("FORMAT"), QStringLiteral("text")};
    QCommandLineOption summary{QStringLiteral("summary"),
                               QStringLiteral("Also list each distinct message with its count and files.")};
    QCommandLineOption errorsOnly{QStringLiteral("errors-only"),
                                  QStringLiteral("Report only errors; only errors fail the run.")};
    QCommandLineOption maxWarnings{QStringLiteral("max-warnings"),
                                   QStringLiteral("Up to N warnings do not fail the run."),
                                   QStringLiteral("N")};
    QCommandLineOption fix{QStringLiteral("fix"),
                           QStringLiteral("Write Tidy's cleaned output back to each file.")};
    QCommandLineOption outputDir{QStringLiteral("output-dir"),
                                 QStringLiteral("With --fix: write the cleaned copies below DIR instead."),
                                 QStringLiteral("DIR")};
    QCommandLineOption jobs{{QStringLiteral("j"), QStringLiteral("jobs")},
                            QStringLiteral("Tidy in N worker processes (default: the number of cores)."),
                            QStringLiteral("N")};
    QCommandLineOption include{QStringLiteral("include"),
                               QStringLiteral("Take the files matching GLOB in folders (instead of the "
                                              "window's names); may be repeated."),
                               QStringLiteral("GLOB")};
    QCommandLineOption exclude{QStringLiteral("exclude"),
                               QStringLiteral("Leave out files and folders matching GLOB; may be repeated."),
                               QStringLiteral("GLOB")};
    QCommandLineOption noDefaultExcludes{
        QStringLiteral("no-default-excludes"),
        QStringLiteral("Also walk the folders left out by default: .git, .hg, .svn, .bzr, CVS, _darcs, "
                       "node_modules, bower_components, jspm_packages.")};
    QCommandLineOption followLinks{
        QStringLiteral("follow-links"),
        QStringLiteral("Also follow symbolic links that lead out of the folder argument (and --fix writes "
                       "through them).")};
    QCommandLineOption crossFileSystems{
        QStringLiteral("cross-filesystems"),
        QStringLiteral("Also enter folders on another file system than the folder argument's.")};
    QCommandLineOption shard{QStringLiteral("shard"),
                             QStringLiteral("Check only the K-th of N parts of the files (K from 1)."),
                             QStringLiteral("K/N")};
    QCommandLineOption merge{
        QStringLiteral("merge"),
        QStringLiteral("The PATHs are JSON reports of shards: join them into one report.")};
};

bool ReadFormat(const QString& name, ReportFormat& format)
{
    static const QList<QPair<QString, ReportFormat>> names{{QStringLiteral("text"), ReportFormat::Text},
                                                           {QStringLiteral("json"), ReportFormat::Json},
                                                           {QStringLiteral("junit"), ReportFormat::JUnit},
                                                           {QStringLiteral("sarif"), ReportFormat::Sarif},
                                                           {QStringLiteral("github"), ReportFormat::Github}};
    for (const auto& [text, value] : names)
        if (text == name) {
            format = value;
            return true;
        }
    return false;
}

bool ReadCount(const QString& text, int minimum, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= minimum;
}

bool ReadShard(const QString& text, int& index, int& count)
{
    const QStringList parts = text.split(u'/');
    return parts.size() == 2 && ReadCount(parts[0], 1, index) && ReadCount(parts[1], 1, count) &&
           index <= count;
}

// A glob that cannot match as written: a usage error, not a run that silently takes nothing.
QString BadGlob(const CInputRules& rules)
{
    for (const auto& [option, globs] :
         {std::pair{"--include", &rules.include}, {"--exclude", &rules.exclude}})
        for (const QString& glob : *globs)
            if (const QString problem = CPathGlobs::Problem(glob); !problem.isEmpty())
                return QStringLiteral("%1 \"%2\" is not a valid glob: %3")
                    .arg(QLatin1String(option), glob, problem);
    return QString();
}

// What the options read say is wrong together; empty when nothing is.
QString Conflicts(const QCommandLineParser& parser, const COptionSet& set, const CCheckerOptions& options)
{
    if (options.paths.isEmpty())
        return options.merge ? QStringLiteral("--merge needs the JSON reports to join")
                             : QStringLiteral("no PATH given");
    if (!options.fix && parser.isSet(set.outputDir))
        return QStringLiteral("--output-dir needs --fix (without --fix no file is written)");
    if (options.fix && options.paths.contains(QStringLiteral("-")) && options.outputDir.isEmpty())
        return QStringLiteral("--fix cannot write back to standard input; give --output-dir");
    if (options.merge) {
        for (const QCommandLineOption* option :
             {&set.config, &set.filters, &set.fix, &set.jobs, &set.include, &set.exclude, &set.shard,
              &set.noDefaultExcludes, &set.followLinks, &set.crossFileSystems})
            if (parser.isSet(*option))
                return QStringLiteral("--%1 does not go with --merge: the shards were checked already")
                    .arg(option->names().constLast());
    }
    return QString();
}

// Qt's help names the program by the path it was started with; the name reads better.
QString HelpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QLatin1String(" [options]"));
    if (text.startsWith(QLatin1String("Usage: ")) && options > 0)
        text.replace(7, options - 7, QStringLiteral("quillmark-check"));
    return text;
}

} // namespace

CParsedOptions ParseCheckOptions(const QStringList& arguments)
{
    CParsedOptions parsed;
    COptionSet set;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({set.config, set.filters, set.format, set.summary, set.errorsOnly, set.maxWarnings,
                       set.fix, set.outputDir, set.jobs, set.include, set.exclude, set.shard, set.merge});
    parser.addOptions({set.noDefaultExcludes, set.followLinks, set.crossFileSystems});
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Files, folders, or - for standard input."),
                                 QStringLiteral("PATH..."));
    const auto fail = [&parsed](const QString& text) {
        parsed.action = CParsedOptions::Action::UsageError;
        parsed.text = text;
        return parsed;
    };
    if (!parser.parse(QStringList{QStringLiteral("quillmark-check")} + arguments))
        return fail(parser.errorText());
    if (parser.isSet(help) || parser.isSet(version)) {
        parsed.action = CParsedOptions::Action::Print;
        // The version names the libtidy it checks with, whose messages its reports hold.
        parsed.text = parser.isSet(help)
                          ? HelpText(parser)
                          : QStringLiteral("quillmark-check " QUILLMARK_VERSION "\nlibtidy %1\n")
                                .arg(QString::fromLatin1(tidyLibraryVersion()));
        return parsed;
    }

    CCheckerOptions& options = parsed.options;
    options.paths = parser.positionalArguments();
    options.hasConfig = parser.isSet(set.config);
    options.config = parser.value(set.config);
    options.hasFilters = parser.isSet(set.filters);
    options.filters = parser.value(set.filters);
    if (!ReadFormat(parser.value(set.format), options.format))
        return fail(QStringLiteral("unknown --format \"%1\": text, json, junit, sarif or github")
                        .arg(parser.value(set.format)));
    options.report.summary = parser.isSet(set.summary);
    options.report.thresholds.errorsOnly = parser.isSet(set.errorsOnly);
    if (parser.isSet(set.maxWarnings) &&
        !ReadCount(parser.value(set.maxWarnings), 0, options.report.thresholds.maxWarnings))
        return fail(QStringLiteral("--max-warnings wants a number of 0 or more"));
    options.fix = parser.isSet(set.fix);
    options.outputDir = parser.value(set.outputDir);
    options.jobs = -1; // the runner's own: one worker per core
    if (parser.isSet(set.jobs) && !ReadCount(parser.value(set.jobs), 1, options.jobs))
        return fail(QStringLiteral("-j wants a number of 1 or more"));
    if (parser.isSet(set.shard) &&
        !ReadShard(parser.value(set.shard), options.report.shardIndex, options.report.shardCount))
        return fail(QStringLiteral("--shard wants K/N with 1 <= K <= N, such as 2/7"));
    options.merge = parser.isSet(set.merge);
    options.walk.include = parser.values(set.include);
    options.walk.exclude = parser.values(set.exclude);
    options.walk.defaultExcludes = !parser.isSet(set.noDefaultExcludes);
    options.walk.followLinks = parser.isSet(set.followLinks);
    options.walk.crossFileSystems = parser.isSet(set.crossFileSystems);
    options.walk.outputDir = options.outputDir;
    if (const QString bad = BadGlob(options.walk); !bad.isEmpty())
        return fail(bad);
    if (const QString conflict = Conflicts(parser, set, options); !conflict.isEmpty())
        return fail(conflict);
    return parsed;
}
