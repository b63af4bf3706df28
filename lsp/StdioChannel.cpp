// SPDX-License-Identifier: MIT
#include "lsp/StdioChannel.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Output that would block is queued instead of waited for; only pipes and sockets are made
// so, as a terminal's flag would stay with the terminal.
bool MakeNonBlocking(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)))
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

CStdioChannel::CStdioChannel(int inputFd, int outputFd, QObject* parent)
    : QObject(parent), m_InputFd(inputFd), m_OutputFd(outputFd)
{
    m_Reader = std::make_unique<QSocketNotifier>(inputFd, QSocketNotifier::Read);
    connect(m_Reader.get(), &QSocketNotifier::activated, this, &CStdioChannel::OnReadable);
    if (MakeNonBlocking(outputFd)) {
        m_Writer = std::make_unique<QSocketNotifier>(outputFd, QSocketNotifier::Write);
        m_Writer->setEnabled(false);
        connect(m_Writer.get(), &QSocketNotifier::activated, this, &CStdioChannel::OnWritable);
    }
}

CStdioChannel::~CStdioChannel() = default;

void CStdioChannel::OnReadable()
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    const ssize_t got = ::read(m_InputFd, buffer.data(), size_t(buffer.size()));
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        End();
        return;
    }
    buffer.truncate(got);
    emit received(buffer);
}

void CStdioChannel::Write(const QByteArray& bytes)
{
    if (m_Ended || bytes.isEmpty())
        return;
    m_Queue.push_back(bytes);
    if (m_Queue.size() == 1 && !WriteSome())
        End();
}

bool CStdioChannel::WriteSome()
{
    while (!m_Queue.empty()) {
        const QByteArray& front = m_Queue.front();
        const ssize_t written =
            ::write(m_OutputFd, front.constData() + m_Written, size_t(front.size() - m_Written));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && m_Writer) {
                m_Writer->setEnabled(true);
                return true;
            }
            return false;
        }
        m_Written += written;
        if (m_Written == front.size()) {
            m_Queue.pop_front();
            m_Written = 0;
        }
    }
    if (m_Writer)
        m_Writer->setEnabled(false);
    return true;
}

void CStdioChannel::OnWritable()
{
    if (!WriteSome())
        End();
}

bool CStdioChannel::Flush(int timeoutMs)
{
    pollfd output = {m_OutputFd, POLLOUT, 0};
    while (!m_Ended && !m_Queue.empty()) {
        if (::poll(&output, 1, timeoutMs) <= 0 || !WriteSome())
            return false;
    }
    return m_Queue.empty();
}

void CStdioChannel::End()
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_Reader->setEnabled(false);
    if (m_Writer)
        m_Writer->setEnabled(false);
    m_Queue.clear();
    emit ended();
}
