// SPDX-License-Identifier: MIT
#include "tests/fuzz/FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quillmark_fuzz";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends (the fuzzer never returns to main) and is never
    // destroyed: Qt's clean-up at exit would run after the statics it uses are gone.
    static QApplication* const application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

QString ScratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quillmark_fuzz_XXXXXX"));
    return dir.path();
}

void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

} // namespace Fuzz
