// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

// The one order of names in this program, for the tree's siblings and a folder walk alike:
// case-insensitive, ties broken case-sensitively, so that 'A' and 'a' are two names side by side.
int CompareNames(QStringView a, QStringView b);

// For std::sort and std::lower_bound.
inline bool NameLess(QStringView a, QStringView b)
{
    return CompareNames(a, b) < 0;
}

// The order's first key alone: for lists that hold a text once whatever its case (the error
// summary), where 'A' and 'a' are one entry.
inline int CompareFolded(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

inline bool FoldedLess(QStringView a, QStringView b)
{
    return CompareFolded(a, b) < 0;
}
