// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// What a source file is, for colouring its text: by its name's extension first, then,
// for a name that says nothing, by how its text begins.
enum class SourceKind
{
    Plain,
    Html,
    Xml,
};

SourceKind DetectSourceKind(const QString& path, QByteArrayView bytes);
