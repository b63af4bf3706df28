// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QProgressBar;
class QPushButton;

// The progress bar across the top of the window, with its Cancel button, while files are
// added or tidied. It is drawn from a timer, never once per file: the work runs outside the
// window's turn and only says how far it is.
class CBusyProgress : public QObject
{
    Q_OBJECT
public:
    struct CState
    {
        qsizetype done = 0;
        qsizetype total = 0; // 0 while unknown
        QString text;
    };
    using Reader = std::function<CState()>;

    CBusyProgress(QProgressBar& bar, QPushButton& cancel, QObject* parent = nullptr);

    // Shows the bar and the button and keeps them up to date from `read` until Stop.
    void Start(Reader read);
    void Stop();
    bool IsShown() const { return m_Timer.isActive(); }
    void Refresh();

    static constexpr int kIntervalMs = 100;

private:
    QProgressBar& m_Bar;
    QPushButton& m_Cancel;
    QTimer m_Timer;
    Reader m_Read;
};
