// SPDX-License-Identifier: MIT
#include "lsp/LspUri.h"

#include "core/PathCodec.h"

#include <QJsonArray>
#include <QRegularExpression>

QString PathOfUri(const QString& uri)
{
    static const QLatin1String scheme("file://");
    if (!uri.startsWith(scheme, Qt::CaseInsensitive))
        return QString();
    QString rest = uri.mid(scheme.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? rest : rest.left(slash);
    if (slash < 0 || (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0))
        return QString(); // another machine's file
    rest = rest.mid(slash);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        rest.truncate(end);
    return DecodePath(QByteArray::fromPercentEncoding(rest.toUtf8()));
}

QString RootPathOf(const QJsonObject& params)
{
    const QJsonArray folders = params.value(QLatin1String("workspaceFolders")).toArray();
    if (!folders.isEmpty()) {
        QString path = PathOfUri(folders.first().toObject().value(QLatin1String("uri")).toString());
        if (!path.isEmpty())
            return path;
    }
    const QString root = PathOfUri(params.value(QLatin1String("rootUri")).toString());
    return root.isEmpty() ? params.value(QLatin1String("rootPath")).toString() : root;
}
