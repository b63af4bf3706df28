// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <deque>
#include <memory>

// The server's standard input and output, on the event loop: input is read as it arrives,
// output is written as the client takes it, so that neither side waits on the other while both
// have much to send (a client writing a large document while the server publishes). A client
// that goes away ends the channel: the end of input, or a pipe that no longer takes output.
class CStdioChannel : public QObject
{
    Q_OBJECT
public:
    CStdioChannel(int inputFd, int outputFd, QObject* parent = nullptr);
    ~CStdioChannel() override;

    void Write(const QByteArray& bytes);
    // Writes what is still queued, for at most timeoutMs; false when some was left.
    bool Flush(int timeoutMs);

signals:
    void received(const QByteArray& bytes);
    void ended();

private:
    void OnReadable();
    void OnWritable();
    bool WriteSome(); // false when the output is gone
    void End();

    int m_InputFd;
    int m_OutputFd;
    std::unique_ptr<QSocketNotifier> m_Reader;
    std::unique_ptr<QSocketNotifier> m_Writer; // only on a pipe or socket that would block
    std::deque<QByteArray> m_Queue;
    qsizetype m_Written = 0; // of the queue's first
    bool m_Ended = false;
};
