#pragma once

#include <QString>

// The filter text of a message node: its text without the "[line,column]" head, which is
// the text the report parser compares with the filter list.
QString FilterTextOf(const QString& nodeText);
