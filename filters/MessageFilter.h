// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

// One entry of the filter list: a complete message text and whether it suppresses.
struct CMessageFilter
{
    CMessageFilter() = default;
    CMessageFilter(const QString& text, int32_t enabled) : m_Text(text), m_Enabled(enabled) {}

    QString m_Text;
    int32_t m_Enabled = 0;
};
