// SPDX-License-Identifier: MIT
// quillmark-lsp: Tidy's checks for any editor, as a language server on standard input and
// output (the language server protocol, 3.17).
#include "lsp/JsonRpc.h"
#include "lsp/LspServer.h"
#include "lsp/StdioChannel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmark-lsp"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("HTML Tidy's messages for HTML, XHTML and XML documents, as a language server "
                       "speaking the protocol on standard input and output."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Editors' clients often name the transport; standard input and output is the only one.
    parser.addOption(QCommandLineOption(QStringLiteral("stdio"),
                                        QStringLiteral("Talk on standard input and output (the default).")));
    parser.process(app);

    // A client that has gone makes writes fail rather than end the server unannounced.
    std::signal(SIGPIPE, SIG_IGN);
    CStdioChannel channel(STDIN_FILENO, STDOUT_FILENO);
    CLspServer server;
    JsonRpc::CMessageReader reader;
    int status = 1;
    bool done = false;
    QObject::connect(&server, &CLspServer::send, &channel, &CStdioChannel::Write);
    QObject::connect(&server, &CLspServer::finished, &app, [&](int code) {
        status = code;
        done = true;
        QCoreApplication::quit();
    });
    QObject::connect(&channel, &CStdioChannel::received, &app, [&](const QByteArray& bytes) {
        reader.Append(bytes);
        while (!done) {
            std::optional<JsonRpc::CFrame> frame = reader.Next();
            if (!frame)
                break;
            server.Receive(std::move(*frame));
        }
    });
    QObject::connect(&channel, &CStdioChannel::ended, &server, &CLspServer::ClientGone);
    QCoreApplication::exec();
    channel.Flush(2000);
    return status;
}
