// SPDX-License-Identifier: MIT
#include "tests/support/FilterEntries.h"

QStringList FilterEntries(const CFilterList& list)
{
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        entries << QString::number(list.At(i).m_Enabled) + u',' + list.At(i).m_Text;
    return entries;
}
