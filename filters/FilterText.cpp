#include "filters/FilterText.h"

namespace {
QStringView WithoutLeadingSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.sliced(i);
}
} // namespace

QStringView FilterTextView(QStringView nodeText)
{
    if (!nodeText.startsWith(u'[') || !nodeText.contains(u','))
        return nodeText;
    const qsizetype close = nodeText.indexOf(u']');
    return WithoutLeadingSpace(close < 0 ? nodeText : nodeText.sliced(close + 1));
}

QString FilterTextOf(const QString& nodeText)
{
    const QStringView text = FilterTextView(nodeText);
    // The whole text is shared, not copied.
    return text.size() == nodeText.size() ? nodeText : text.toString();
}
