// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Tag lists as Tidy's new-*-tags options hold them: names separated by commas or
// blanks. Lists shown to the person are kept sorted case-insensitively, ties broken
// case-sensitively; names themselves compare exactly.
namespace TagNames {
QStringList Split(const QString& value);
QString Join(const QStringList& names);
// Where name goes in a sorted list.
qsizetype SortedPosition(const QStringList& sorted, const QString& name);
// The names sorted, each once.
QStringList Sorted(const QStringList& names);
} // namespace TagNames
