// SPDX-License-Identifier: MIT
#include "check/Progress.h"

#include <cstdio>
#include <unistd.h>

CProgress::CProgress(int64_t total, bool wanted)
    : m_Total(total), m_Shown(wanted && ::isatty(STDERR_FILENO) == 1)
{
    m_Since.start();
}

void CProgress::Show(int64_t done)
{
    // At once, then a few times a second: all a person reads.
    if (m_Shown && (!m_Written || m_Since.elapsed() >= 100)) {
        m_Written = true;
        Write(done);
        m_Since.restart();
    }
}

void CProgress::Finish()
{
    if (!m_Shown)
        return;
    // The line goes again, so that only the report stays on the screen.
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

void CProgress::Write(int64_t done)
{
    std::fprintf(stderr, "\rquillmark-check: checked %lld of %lld files\x1b[K", static_cast<long long>(done),
                 static_cast<long long>(m_Total));
    std::fflush(stderr);
}
