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
