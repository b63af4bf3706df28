// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <functional>

// The wall-clock time of one call, in milliseconds.
inline double TimeMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The longest gap between two turns of the GUI event loop while it runs: a timer that
// asks to fire every millisecond and notes how long it had to wait.
class CStallProbe
{
public:
    CStallProbe()
    {
        m_Timer.setTimerType(Qt::PreciseTimer);
        m_Timer.setInterval(1);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            m_Longest = std::max(m_Longest, double(m_Last.nsecsElapsed()) / 1e6);
            m_Last.restart();
        });
        m_Last.start();
        m_Timer.start();
    }
    double LongestMs() const { return std::max(m_Longest, double(m_Last.nsecsElapsed()) / 1e6); }

private:
    QTimer m_Timer;
    QElapsedTimer m_Last;
    double m_Longest = 0;
};
