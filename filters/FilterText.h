#pragma once

#include <QString>
#include <QStringView>

// The filter text of a message node: its text without the "[line,column]" head, which is
// the text the report parser compares with the filter list.
QString FilterTextOf(const QString& nodeText);
// The same, as a view into nodeText, for a look at many nodes without copying their texts.
QStringView FilterTextView(QStringView nodeText);
