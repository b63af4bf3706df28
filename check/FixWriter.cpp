#include "check/FixWriter.h"

#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

#include <QDir>
#include <QFileInfo>

QString CFixWriter::TargetOf(const CCheckInput& input) const
{
    if (m_OutputDir.isEmpty())
        return input.path;
    // Standard input without a name of its own (--stdin-filename) is written as "stdin".
    const bool unnamed = input.standardInput && input.relative == QLatin1String("-");
    const QString below = unnamed ? QStringLiteral("stdin") : input.relative;
    return QDir::cleanPath(m_OutputDir + u'/' + below);
}

QString CFixWriter::Refusal(const CCheckResult& result)
{
    // Tidy's output stands for the whole text only when Tidy read the whole text.
    if (result.run.checkedBytes < result.textBytes)
        return FormatText(Str::ReplacePartlyChecked,
                          {QString::number(result.run.checkedBytes), QString::number(result.textBytes)})
            .replace(u'\n', u' ');
    if (!result.run.hasOutput)
        return QStringLiteral("Tidy wrote no cleaned text for it");
    return QString();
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
    if (const QString refusal = Refusal(result); !refusal.isEmpty())
        return settle(FixResult::Refused, refusal);
    const QString target = TargetOf(input);
    const QString identity = QFileInfo(target).absoluteFilePath();
    if (m_Written.contains(identity))
        return settle(FixResult::Refused,
                      QStringLiteral("another file of this run was already written to %1").arg(target));
    // Over the file itself: no output folder, or one that leads back to the file.
    const CFileStatus now = ReadFileStatus(target);
    const bool inPlace = m_OutputDir.isEmpty() || (!input.standardInput && now.valid && before.valid &&
                                                   now.device == before.device && now.inode == before.inode);
    const QByteArray& output = result.run.output;
    if (inPlace && output.size() == result.textBytes && ReadWholeFile(target).bytes == output)
        return settle(FixResult::Unchanged, QString());
    const QString folder = QFileInfo(target).absolutePath();
    if (!inPlace && !QDir().mkpath(folder))
        return settle(FixResult::Failed, QStringLiteral("cannot make the folder %1").arg(folder));
    // The walk passed over links that lead out of the folder; one made since is not written
    // through either. The save then writes only the version checked, so a link changed after
    // this look cannot lead elsewhere.
    if (inPlace && !m_FollowLinks && !input.root.isEmpty() && !LeadsInto(target, input.root))
        return settle(
            FixResult::Refused,
            QStringLiteral("it leads out of %1 through a symbolic link (--follow-links writes through it)")
                .arg(input.root));
    // In place, the file must still be the version checked: a change made meanwhile would be lost.
    const QString changed = QStringLiteral("the file changed on disk while it was checked");
    if (inPlace && !(before.valid && before.SameVersion(now)))
        return settle(FixResult::Refused, changed);
    const CFileWriteResult written = WriteFileSafely(target, output, inPlace ? before : CFileStatus());
    if (written.error == FileError::ChangedWhileSaving)
        return settle(FixResult::Refused, changed);
    if (written.error != 0)
        return settle(FixResult::Failed, QStringLiteral("%1: %2").arg(target, ErrorText(written.error)));
    m_Written.insert(identity);
    settle(FixResult::Written, target);
}
