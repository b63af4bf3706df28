// SPDX-License-Identifier: MIT
#pragma once

#include "core/Utf8.h"

#include <QByteArray>
#include <QByteArrayView>

class CSourceEditor;

// The editor holds a file's raw bytes: what goes in comes out unchanged, line ends,
// zero bytes and bytes that are not UTF-8 included. Positions in the editor are byte
// offsets.

// Replaces the editor's whole text with bytes and forgets the undo history. The code
// page is UTF-8 when the bytes are valid UTF-8, else one byte per character.
void SetEditorBytes(CSourceEditor& editor, const QByteArray& bytes);

// A copy of all the editor's bytes.
QByteArray EditorBytes(CSourceEditor& editor);

// All the editor's bytes without a copy; valid until the text next changes.
QByteArrayView EditorBytesInPlace(CSourceEditor& editor);

// The bytes before the first zero byte (all of them when there is none): the text Tidy
// is given, since it reads a zero-terminated string.
QByteArray BytesBeforeFirstZero(const QByteArray& bytes);

// Replaces the editor's whole text with bytes as one step of the undo history, so that
// the replacement can be undone and the buffer shows as modified.
void ReplaceEditorBytes(CSourceEditor& editor, const QByteArray& bytes);
