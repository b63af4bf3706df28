// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

// The characters of text a that text b leaves out, both given as their characters in order
// without white space (UTF-8): a rewrite that keeps the text may still add to it (Tidy
// escapes, a CDATA mark) and may stand one character for another (U+FFFD for a byte that
// is not UTF-8), so b is lined up against a, and what of a finds no place in b is lost.
struct CLostText
{
    qsizetype characters = 0; // characters of a not in b
    // The bytes of a of the first piece lost.
    qsizetype firstBegin = 0;
    qsizetype firstEnd = 0;
};

// A piece of a found elsewhere in what b added (text Tidy moved) is not lost. Linear for texts
// that agree but for pieces; where they differ too much to line up (more searching than 8
// times their length), the rest of each is compared as a count of each character.
CLostText FindLostText(QByteArrayView a, QByteArrayView b);
