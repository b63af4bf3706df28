// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

// The local path a "file:" URI names, exact to the byte (core/PathCodec.h): percent escapes
// are bytes, whether or not they are UTF-8. Empty for any other URI.
QString PathOfUri(const QString& uri);

// The workspace's folder from initialize's parameters (its first workspace folder, rootUri,
// else rootPath); empty when there is none.
QString RootPathOf(const QJsonObject& initializeParams);
