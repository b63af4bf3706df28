// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <cstdint>

// "checked 120 of 530 files" on standard error, rewritten in place, and only when standard
// error is a terminal: a log or a pipe gets nothing.
class CProgress
{
public:
    // wanted: false keeps it off even on a terminal.
    CProgress(int64_t total, bool wanted);
    void Show(int64_t done);
    void Finish();

private:
    void Write(int64_t done);

    int64_t m_Total;
    bool m_Shown;
    bool m_Written = false;
    QElapsedTimer m_Since;
};
