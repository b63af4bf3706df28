#include "check/FixWriter.h"

#include "core/FileIO.h"
#include "core/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

CFileStamp CFileStamp::Of(const QString& path)
{
    CFileStamp stamp;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.valid = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

QString CFixWriter::TargetOf(const CCheckInput& input) const
{
    if (m_OutputDir.isEmpty())
        return input.path;
    const QString below = input.standardInput ? QStringLiteral("stdin") : input.relative;
    return QDir::cleanPath(m_OutputDir + u'/' + below);
}

void CFixWriter::Apply(const CCheckInput& input, const CCheckResult& result, const CFileStamp& before,
                       CCheckedFile& file)
{
    if (!result.readable)
        return;
    const auto settle = [&file](FixResult fix, const QString& why) {
        file.fix = fix;
        file.fixDetail = why;
    };
    // Writing what Tidy made of the text before a zero byte would drop everything after it.
    if (result.partial)
        return settle(FixResult::Refused,
                      QStringLiteral("the text holds a zero byte, and Tidy read it only up to "
                                     "there; its output would lose the rest"));
    if (!result.hasOutput)
        return settle(FixResult::Refused, QStringLiteral("Tidy wrote no cleaned text for it"));
    const QString target = TargetOf(input);
    const QString identity = QFileInfo(target).absoluteFilePath();
    const CFileStamp now = CFileStamp::Of(target);
    // Over the file itself: no output folder, or one that leads back to the file.
    const bool inPlace = m_OutputDir.isEmpty() || (!input.standardInput && now.valid &&
                                                   now.device == before.device && now.inode == before.inode);
    if (m_Written.contains(identity))
        return settle(FixResult::Refused,
                      QStringLiteral("another file of this run was already written to %1").arg(target));
    if (inPlace && result.output == result.text)
        return settle(FixResult::Unchanged, QString());
    // The file must still be the one that was checked: a change made meanwhile would be lost.
    if (inPlace && now != before)
        return settle(FixResult::Refused, QStringLiteral("the file changed on disk while it was checked"));
    const QString folder = QFileInfo(target).absolutePath();
    if (!inPlace && !QDir().mkpath(folder))
        return settle(FixResult::Failed, QStringLiteral("cannot make the folder %1").arg(folder));
    int error = 0;
    if (!WriteFileSafely(target, result.output, error))
        return settle(FixResult::Failed, QStringLiteral("%1: %2").arg(target, ErrorText(error)));
    m_Written.insert(identity);
    settle(FixResult::Written, target);
}
