// SPDX-License-Identifier: MIT
#include "core/Collation.h"

int CompareNames(QStringView a, QStringView b)
{
    const int folded = CompareFolded(a, b);
    return folded != 0 ? folded : a.compare(b, Qt::CaseSensitive);
}
