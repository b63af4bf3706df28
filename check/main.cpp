// SPDX-License-Identifier: MIT
#include "check/CheckProgram.h"
#include "core/PathCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmark-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    // Taken from argv as bytes: Qt's own arguments() would turn names that are not UTF-8 into U+FFFD.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DecodePath(argv[i]);
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    int status = RunCheckProgram(arguments, in, out, err);
    // A report that did not reach its file (a full disk) is a failure, not a pass.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        err.write("quillmark-check: the report could not be written: " + out.errorString().toUtf8() + '\n');
        status = 2;
    }
    return status;
}
