// SPDX-License-Identifier: MIT
#include "check/FixWriter.h"

#include "core/FolderWalk.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

namespace {

const char* const kStandardInputName = "stdin";

QStringList NamesOf(const QString& path)
{
    return CleanAbsolutePath(path).split(u'/', Qt::SkipEmptyParts);
}

// The deepest folder that holds every argument (a file argument's own folder).
QString CommonFolder(const QStringList& arguments)
{
    bool first = true;
    QStringList common;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-"))
            continue;
        QStringList names = NamesOf(argument);
        if (CheckRegularFile(argument) != EISDIR && !names.isEmpty())
            names.removeLast();
        if (first) {
            common = names;
            first = false;
            continue;
        }
        qsizetype shared = 0;
        while (shared < common.size() && shared < names.size() && common[shared] == names[shared])
            ++shared;
        common.resize(shared);
    }
    return u'/' + common.join(u'/');
}

} // namespace

CFixWriter::CFixWriter(const QString& outputDir, const QStringList& arguments, bool followLinks)
    // Only copies below --output-dir need the shared folder: finding it costs a walk of every
    // argument's names, and a run may be given thousands.
    : m_OutputDir(outputDir), m_Common(outputDir.isEmpty() ? QString() : CommonFolder(arguments)),
      m_FollowLinks(followLinks)
{
}

QString CFixWriter::PlaceOf(const CCheckInput& input) const
{
    // Standard input without a name of its own (--stdin-filename) is written as "stdin".
    if (input.standardInput)
        return input.relative == QLatin1String("-") ? QString::fromLatin1(kStandardInputName)
                                                    : input.relative;
    const QString path = u'/' + NamesOf(input.path).join(u'/');
    const QString folder = m_Common.endsWith(u'/') ? m_Common : m_Common + u'/';
    return path.startsWith(folder) ? path.mid(folder.size()) : QString();
}

bool CFixWriter::Refuse(const CCheckResult& result, CCheckedFile& file)
{
    const auto refuse = [&file](const QString& why) {
        file.fix = FixResult::Refused;
        file.fixDetail = why;
        return true;
    };
    // Tidy's output stands for the whole text only when Tidy read the whole text.
    if (result.run.checkedBytes < result.textBytes)
        return refuse(FormatText(Str::ReplacePartlyChecked, {QString::number(result.run.checkedBytes),
                                                             QString::number(result.textBytes)})
                          .replace(u'\n', u' '));
    if (result.run.outputWithheld)
        return refuse(
            QStringLiteral("Tidy found errors in it, and writes the cleaned text of such a file only "
                           "with --force or force-output: yes"));
    if (!result.run.hasOutput)
        return refuse(QStringLiteral("Tidy wrote no cleaned text for it"));
    if (result.loss.LosesContent()) {
        file.fixLosesContent = true;
        file.fixLosses = result.loss.losses;
        return refuse(result.loss.Sentence());
    }
    return false;
}

void CFixWriter::Apply(const CCheckInput& input, const CCheckResult& result, const CFileStatus& before,
                       CCheckedFile& file)
{
    if (result.outcome != CCheckResult::Outcome::Checked)
        return;
    const auto settle = [&file](FixResult fix, const QString& detail) {
        file.fix = fix;
        file.fixDetail = detail;
    };
    if (Refuse(result, file))
        return;
    const CWrite write =
        m_OutputDir.isEmpty() ? WriteInPlace(input, result, before) : WriteCopy(input, result.run.output);
    settle(write.fix, write.detail);
}

CFixWriter::CWrite CFixWriter::WriteInPlace(const CCheckInput& input, const CCheckResult& result,
                                            const CFileStatus& before) const
{
    const QString& target = input.path;
    const QByteArray& output = result.run.output;
    const CFileStatus now = ReadFileStatus(target);
    if (output.size() == result.textBytes && ReadWholeFile(target).bytes == output)
        return {FixResult::Unchanged, QString()};
    // The walk passed over links that lead out of the folder; one made since is not written
    // through either. The save then writes only the version checked, so a link changed after
    // this look cannot lead elsewhere.
    if (!m_FollowLinks && !input.root.isEmpty() && !LeadsInto(target, input.root))
        return {
            FixResult::Refused,
            QStringLiteral("it leads out of %1 through a symbolic link (--follow-links writes through it)")
                .arg(input.root)};
    // The file must still be the version checked: a change made meanwhile would be lost.
    const QString changed = QStringLiteral("the file changed on disk while it was checked");
    if (!(before.valid && before.SameVersion(now)))
        return {FixResult::Refused, changed};
    const CFileWriteResult written = WriteFileSafely(target, output, before);
    if (written.error == FileError::ChangedWhileSaving)
        return {FixResult::Refused, changed};
    if (written.error != 0)
        return {FixResult::Failed, QStringLiteral("%1: %2").arg(target, ErrorText(written.error))};
    return {FixResult::Written, target};
}

CFixWriter::CWrite CFixWriter::WriteCopy(const CCheckInput& input, const QByteArray& output)
{
    const QString place = PlaceOf(input);
    if (place.isEmpty())
        return {FixResult::Failed, QStringLiteral("its place below %1 cannot be told").arg(m_OutputDir)};
    const QString target =
        m_OutputDir + (m_OutputDir.endsWith(u'/') ? QString() : QStringLiteral("/")) + place;
    if (m_Written.contains(place))
        return {FixResult::Refused,
                QStringLiteral("another file of this run was already written to %1").arg(target)};
    const CFileWriteResult written = CreateFileBelow(m_OutputDir, place, output);
    // A file there already is no copy of this run: an input, or what a person keeps there.
    if (written.error == EEXIST)
        return {FixResult::Refused,
                QStringLiteral("%1 exists already: --output-dir writes only new files").arg(target)};
    if (written.error == ELOOP || written.error == ENOTDIR)
        return {FixResult::Refused,
                QStringLiteral("a link or a file stands where a folder of %1 would be made").arg(target)};
    if (written.error != 0)
        return {FixResult::Failed, QStringLiteral("%1: %2").arg(target, ErrorText(written.error))};
    m_Written.insert(place);
    return {FixResult::Written, target};
}
