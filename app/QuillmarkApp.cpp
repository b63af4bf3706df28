// SPDX-License-Identifier: MIT
#include "app/QuillmarkApp.h"

#include "app/MainDialog.h"
#include "core/FolderWalk.h"
#include "icons/Images.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {

const char* const kVersion = QUILLMARK_VERSION;

void AddOptions(QCommandLineParser& parser)
{
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("path"), QString::fromUtf8(Str::PathsArgument),
                                 QStringLiteral("[path...]"));
}

// --help and --version are answered before the window's application object exists: that
// needs a display, and a script asking for the version may run where there is none. The
// arguments still hold Qt's own options here ("-platform", "-reverse"): a word after one
// dash is one option's name, so that such an option is never read as "-v" or "-h" among
// other letters. Anything else is left to the parse once the application object exists,
// and so is --help-all, which also lists Qt's own options.
bool AnsweredWithoutWindow(int argc, char** argv, int& status)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddOptions(parser);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.parse(arguments);
    const bool help = parser.isSet(QStringLiteral("help"));
    if (parser.isSet(QStringLiteral("help-all")) || (!help && !parser.isSet(QStringLiteral("version"))))
        return false;
    QByteArray text;
    if (help) {
        // Without an application object the parser names the program "<executable_name>".
        QString usage = parser.helpText();
        const qsizetype options = usage.indexOf(QLatin1String(" [options]"));
        if (usage.startsWith(QLatin1String("Usage: ")) && options > 0)
            usage.replace(7, options - 7, QStringLiteral("quillmark"));
        text = usage.toLocal8Bit();
    } else {
        text = QByteArray(Str::AppName) + ' ' + kVersion + '\n';
    }
    status = std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) &&
                     std::fflush(stdout) == 0
                 ? 0
                 : 1;
    return true;
}

} // namespace

// Qt has taken its own options out of argv by now, and the parser has refused any other
// option, so what is left past the program's name is paths, and "--" once before paths
// that start with "-".
void CQuillmarkApp::PathsFromArguments(int argc, const char* const* argv, QStringList& paths,
                                       QStringList& refused)
{
    bool pastOptions = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (!pastOptions && raw == "--") {
            pastOptions = true;
            continue;
        }
        if (const std::optional<QString> path = PathOfBytes(raw))
            paths << *path;
        else
            refused << QString::fromLocal8Bit(raw);
    }
}

int CQuillmarkApp::InitInstance(int& argc, char** argv)
{
    if (int status = 0; AnsweredWithoutWindow(argc, argv, status))
        return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(Str::AppName));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setWindowIcon(Images::AppIcon());
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(app);
    QStringList paths;
    QStringList refused;
    PathsFromArguments(argc, argv, paths, refused);
    CMainDialog window;
    if (!paths.isEmpty() || !refused.isEmpty())
        window.AddPaths(paths, refused);
    window.show();
    return QApplication::exec();
}
