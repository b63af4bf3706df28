// SPDX-License-Identifier: MIT
// A whole Tidy run over any bytes, optionally with a configuration made of the same input:
// the first byte chooses; with a configuration, it is the bytes up to the first zero byte
// and the text follows. A configuration must never make the run write a file.
#include "engine/CheckProtocol.h"
#include "engine/TidyRun.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = Fuzz::Bytes(data, size);
    QString config;
    // The run's own folder is the scratch folder, so that any file TidyLib were to write
    // by a relative name would show up there.
    const QDir scratch(Fuzz::ScratchDir());
    const QString before = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    if (!bytes.isEmpty() && (bytes[0] & 1) != 0) {
        const qsizetype zero = bytes.indexOf('\0');
        config = scratch.filePath(QStringLiteral("fuzz.cfg"));
        QFile file(config);
        Fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch configuration");
        file.write(bytes.mid(1, zero < 0 ? -1 : zero - 1));
        file.close();
        bytes = zero < 0 ? QByteArray() : bytes.mid(zero + 1);
    } else if (!bytes.isEmpty()) {
        bytes.remove(0, 1);
    }

    const CTidyRunResult run = TidyText(bytes, config, true);
    Fuzz::Check(run.hasOutput || run.output.isEmpty(), "output only when asked and written");
    for (const CMessageRecord& record : run.messages) {
        Fuzz::Check(record.kind >= Kind::Info && record.kind <= Kind::Error, "a record has a kind");
        Fuzz::Check(!record.HasPlace() || (record.start <= run.checkedBytes &&
                                           record.end <= run.checkedBytes && record.charColumn >= 1),
                    "a record's place lies in the text read");
    }
    // What a worker sends reads back the same.
    CCheckResult result;
    result.outcome = CCheckResult::Outcome::Checked;
    result.run = run;
    const QByteArray frame = CheckProtocol::EncodeResult(1, result);
    CheckProtocol::CFrameReader reader;
    reader.Append(frame);
    qint64 id = 0;
    CCheckResult back;
    Fuzz::Check(CheckProtocol::DecodeResult(*reader.Next(), id, back) &&
                    CheckProtocol::EncodeResult(1, back) == frame,
                "a result reads back as it was sent");
    ConfiguredTabSize(config);

    QDir::setCurrent(before);
    if (!config.isEmpty())
        QFile::remove(config);
    Fuzz::Check(scratch.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(),
                "the run wrote no file");
    return 0;
}
