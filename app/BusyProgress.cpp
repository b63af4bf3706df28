// SPDX-License-Identifier: MIT
#include "app/BusyProgress.h"

#include <QProgressBar>
#include <QPushButton>

CBusyProgress::CBusyProgress(QProgressBar& bar, QPushButton& cancel, QObject* parent)
    : QObject(parent), m_Bar(bar), m_Cancel(cancel)
{
    m_Timer.setInterval(kIntervalMs);
    connect(&m_Timer, &QTimer::timeout, this, &CBusyProgress::Refresh);
}

void CBusyProgress::Start(Reader read)
{
    m_Read = std::move(read);
    m_Bar.setValue(0);
    m_Bar.setTextVisible(true);
    Refresh();
    m_Bar.show();
    m_Cancel.show();
    m_Timer.start();
}

void CBusyProgress::Stop()
{
    m_Timer.stop();
    m_Read = nullptr;
    m_Bar.hide();
    m_Cancel.hide();
    m_Bar.setTextVisible(false);
}

void CBusyProgress::Refresh()
{
    if (!m_Read)
        return;
    const CState state = m_Read();
    // Qt's progress bar holds ints; the counts are scaled when a run is larger than that.
    const qsizetype scale = std::max<qsizetype>(1, state.total / (1 << 30) + 1);
    m_Bar.setRange(0, int(std::max<qsizetype>(state.total, 1) / scale));
    m_Bar.setValue(int(std::min(state.done, std::max<qsizetype>(state.total, 1)) / scale));
    QString format = state.text;
    m_Bar.setFormat(format.replace(u'%', QStringLiteral("%%")));
}
