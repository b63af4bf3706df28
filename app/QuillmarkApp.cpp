#include "app/QuillmarkApp.h"

#include "app/MainDialog.h"
#include "core/FolderWalk.h"
#include "icons/Images.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QCommandLineParser>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(Str::AppName));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(Images::AppIcon());
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("path"), QString::fromUtf8(Str::PathsArgument),
                                 QStringLiteral("[path...]"));
    parser.process(app);
    QStringList paths;
    QStringList refused;
    PathsFromArguments(argc, argv, paths, refused);
    CMainDialog dialog;
    if (!paths.isEmpty() || !refused.isEmpty())
        dialog.AddPaths(paths, refused);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
