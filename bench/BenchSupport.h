#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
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

// What Tidy All does for each file, and nothing more: read it, then create, parse, clean,
// diagnose and release, with the report collected in a buffer.
void BareLoop(const QStringList& files);
