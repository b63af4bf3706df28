// SPDX-License-Identifier: MIT
#include "config/TagNames.h"

#include "core/Collation.h"

#include <QRegularExpression>
#include <algorithm>

QStringList TagNames::Split(const QString& value)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return value.split(separators, Qt::SkipEmptyParts);
}

QString TagNames::Join(const QStringList& names)
{
    return names.join(QStringLiteral(", "));
}

qsizetype TagNames::SortedPosition(const QStringList& sorted, const QString& name)
{
    return std::lower_bound(sorted.begin(), sorted.end(), name, NameLess) - sorted.begin();
}

QStringList TagNames::Sorted(const QStringList& names)
{
    QStringList sorted;
    for (const QString& name : names) {
        const qsizetype at = SortedPosition(sorted, name);
        if (at == sorted.size() || sorted[at] != name)
            sorted.insert(at, name);
    }
    return sorted;
}
