#include "filters/FilterText.h"

namespace {
QString WithoutLeadingSpace(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}
} // namespace

QString FilterTextOf(const QString& nodeText)
{
    if (!nodeText.startsWith(u'[') || !nodeText.contains(u','))
        return nodeText;
    const qsizetype close = nodeText.indexOf(u']');
    return WithoutLeadingSpace(close < 0 ? nodeText : nodeText.mid(close + 1));
}
