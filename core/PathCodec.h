// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// A file name is bytes, and need not be UTF-8. Qt's own classes turn each byte that is not
// UTF-8 into U+FFFD, so "caf\xe9.html" and "caf\xef\xbf\xbd.html" become one name and the
// first cannot be reached at all. Paths in this program are carried losslessly instead:
// each byte of a name that is not part of a well-formed UTF-8 sequence becomes one lone
// surrogate U+DC80..U+DCFF (which decoded text never holds), and turns back into that
// byte on the way to the system. Every file-system call of the program takes EncodePath's
// bytes, never a QString through Qt's classes.

// The path for the bytes a system call gave; EncodePath gives the same bytes back.
QString DecodePath(QByteArrayView bytes);

// The bytes to hand the system for a path. A path holding a lone surrogate that DecodePath
// never makes names no file: the result is empty then, and *ok (when given) false.
QByteArray EncodePath(QStringView path, bool* ok = nullptr);

// The path as a person reads it: bytes that are not UTF-8 shown as U+FFFD, exactly as Qt's
// dialogs show such names.
QString DisplayPath(QStringView path);

// True when Qt's own classes would carry the path unchanged: every byte is UTF-8.
bool IsPlainPath(QStringView path);

// The last name of a path ("site/a.html" gives "a.html"), and what follows the last dot in
// it ("html"; empty without a dot): text alone, no look at the disk, every byte kept.
QString FileNameOf(QStringView path);
QString SuffixOf(QStringView path);

// The raw names in a folder (its bytes as the system has them), "." and ".." left out, in
// the system's order; empty when it cannot be listed.
QList<QByteArray> ListFolderNames(const QByteArray& folder);

// The exact path meant by a name from Qt's file dialog, which shows every byte that is not
// UTF-8 as U+FFFD. A component holding U+FFFD is looked up in its folder's listing: the one
// entry that Qt shows under that name is taken, with its bytes. With no such entry the name
// is kept as it is (U+FFFD itself, or a new name). With several, ambiguous is set and the
// path is returned unchanged: the choice cannot be told, and no file may be taken for it.
QString ResolveDialogPath(const QString& shown, bool& ambiguous);
