#include "check/OptionTable.h"

#include "check/ReportWriter.h"

namespace {

COptionRow Row(const QString& names, OptionValue value, const QString& valueName, const QString& help,
               const QStringList& choices = {}, bool repeatable = false)
{
    return {names.split(u','), value, valueName, help, choices, repeatable};
}

COptionRow Switch(const QString& names, const QString& help)
{
    return Row(names, OptionValue::None, QString(), help);
}

QList<COptionRow> MakeTable()
{
    using V = OptionValue;
    const QString formats = ReportFormatNames().join(QStringLiteral(", "));
    return {
        Row(QStringLiteral("config"), V::File, QStringLiteral("FILE"),
            QStringLiteral("Tidy's configuration file.")),
        Row(QStringLiteral("filters"), V::File, QStringLiteral("FILE"),
            QStringLiteral("A filter file of the window; its enabled entries are not reported.")),
        Row(QStringLiteral("format"), V::Choice, QStringLiteral("FORMAT[=FILE]"),
            QStringLiteral("The report: %1 (default: text); FORMAT=FILE writes it to FILE. May be repeated, "
                           "one report per format.")
                .arg(formats),
            ReportFormatNames(), true),
        Row(QStringLiteral("output"), V::File, QStringLiteral("FILE"),
            QStringLiteral("Write the report to FILE (replaced only once it is whole) instead of standard "
                           "output.")),
        Switch(QStringLiteral("summary"),
               QStringLiteral("Also list each distinct message with its count and files.")),
        Switch(QStringLiteral("errors-only"),
               QStringLiteral("Report only errors; only errors fail the run.")),
        Row(QStringLiteral("max-warnings"), V::Other, QStringLiteral("N"),
            QStringLiteral("Up to N warnings do not fail the run.")),
        Switch(QStringLiteral("q,quiet"),
               QStringLiteral("Report only what can fail the run: no notes, no progress line.")),
        Row(QStringLiteral("color"), V::Choice, QStringLiteral("WHEN"),
            QStringLiteral("Colour the text report: auto (on a terminal, unless NO_COLOR is set), always or "
                           "never."),
            {QStringLiteral("auto"), QStringLiteral("always"), QStringLiteral("never")}),
        Row(QStringLiteral("stdin-filename"), V::Other, QStringLiteral("NAME"),
            QStringLiteral("The name reported for standard input (-); it also decides HTML or XML.")),
        Row(QStringLiteral("profile"), V::Choice, QStringLiteral("NAME"),
            QStringLiteral("html (default): leave out the messages that call what the HTML Living Standard "
                           "allows proprietary or unknown; none: report them all."),
            {QStringLiteral("html"), QStringLiteral("none")}),
        Switch(QStringLiteral("fix"), QStringLiteral("Write Tidy's cleaned output back to each file.")),
        Row(QStringLiteral("output-dir"), V::Folder, QStringLiteral("DIR"),
            QStringLiteral("With --fix: write the cleaned copies below DIR instead.")),
        Switch(
            QStringLiteral("allow-loss"),
            QStringLiteral("With --fix: also write files of which Tidy's cleaned text leaves out elements, "
                           "attributes or text (not compared then).")),
        Switch(
            QStringLiteral("force"),
            QStringLiteral("With --fix: also write the cleaned text of files in which Tidy found errors, as "
                           "force-output: yes does (without it the configuration decides, as for tidy -m).")),
        Switch(QStringLiteral("stdout"),
               QStringLiteral("With --fix: print the one file's cleaned text instead of writing it; the "
                              "report goes to standard error.")),
        Row(QStringLiteral("j,jobs"), V::Other, QStringLiteral("N"),
            QStringLiteral("Tidy in N worker processes (default: the CPUs this process may use).")),
        Row(QStringLiteral("timeout"), V::Other, QStringLiteral("SECONDS"),
            QStringLiteral("A worker may take at most SECONDS on one file (default: 60; 0: no limit); past "
                           "that the file is not checked and the run goes on.")),
        Row(QStringLiteral("include"), V::Other, QStringLiteral("GLOB"),
            QStringLiteral("Take the files matching GLOB in folders (instead of the window's names); may be "
                           "repeated."),
            {}, true),
        Row(QStringLiteral("exclude"), V::Other, QStringLiteral("GLOB"),
            QStringLiteral("Leave out files and folders matching GLOB; may be repeated."), {}, true),
        Switch(
            QStringLiteral("no-default-excludes"),
            QStringLiteral("Also walk the folders left out by default: .git, .hg, .svn, .bzr, CVS, _darcs, "
                           "node_modules, bower_components, jspm_packages.")),
        Switch(QStringLiteral("follow-links"),
               QStringLiteral(
                   "Also follow symbolic links that lead out of the folder argument (and --fix writes "
                   "through them).")),
        Switch(QStringLiteral("cross-filesystems"),
               QStringLiteral("Also enter folders on another file system than the folder argument's.")),
        Switch(QStringLiteral("no-project-file"),
               QStringLiteral("Do not read .quillmark.ini (found from the working folder upward).")),
        Row(QStringLiteral("shard"), V::Other, QStringLiteral("K/N"),
            QStringLiteral("Check only the K-th of N parts of the files (K from 1).")),
        Switch(QStringLiteral("merge"),
               QStringLiteral("The PATHs are JSON reports of shards: join them into one report.")),
        Row(QStringLiteral("completion"), V::Choice, QStringLiteral("SHELL"),
            QStringLiteral("Print the completion script for SHELL (bash, zsh or fish)."), CompletionShells()),
        Switch(QStringLiteral("h,help"), QStringLiteral("Print the options.")),
        Switch(QStringLiteral("version"), QStringLiteral("Print the version.")),
    };
}

} // namespace

const QList<COptionRow>& CheckOptionTable()
{
    static const QList<COptionRow> table = MakeTable();
    return table;
}
