// SPDX-License-Identifier: MIT
// quillmark-worker: checks files for a check runner (engine/CheckRunner.h), one at a time,
// as frames on its standard input and output (engine/CheckProtocol.h). It ends with its
// input. A hostile file that crashes it costs only that file: the runner starts another.
#include "engine/Check.h"
#include "engine/CheckProtocol.h"
#include "engine/ConfigurationVetting.h"
#include "engine/TidyConfiguration.h"
#include "engine/TidyRun.h"
#include "engine/TidyThread.h"

#include <cerrno>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

namespace {

bool WriteAll(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The next frame from standard input; nullopt at its end.
std::optional<QByteArray> ReadFrame(CheckProtocol::CFrameReader& reader)
{
    for (;;) {
        if (std::optional<QByteArray> frame = reader.Next())
            return frame;
        char buffer[65536];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        reader.Append(QByteArray(buffer, got));
    }
}

// Answers requests until the input ends; the exit status.
int Serve()
{
    CheckProtocol::CFrameReader reader;
    std::optional<QByteArray> frame = ReadFrame(reader);
    CRunConfiguration configuration;
    if (!frame)
        return 0;
    if (!CheckProtocol::DecodeConfiguration(*frame, configuration)) {
        std::fprintf(stderr, "quillmark-worker: the first frame is not a configuration\n");
        return 2;
    }
    if (!WriteAll(CheckProtocol::EncodeConfigurationRead(ConfigurationFor(configuration).Messages())))
        return 0;
    while ((frame = ReadFrame(reader))) {
        qint64 id = 0;
        CCheckRequest request;
        if (!CheckProtocol::DecodeRequest(*frame, id, request)) {
            std::fprintf(stderr, "quillmark-worker: a frame that is not a request\n");
            return 2;
        }
        if (!WriteAll(CheckProtocol::EncodeResult(id, RunCheck(request, configuration))))
            return 0; // nobody is reading any more
    }
    return reader.HasPartialFrame() ? 2 : 0;
}

} // namespace

int main()
{
#ifdef __GLIBC__
    // One heap for the whole process: the Tidy thread is its only busy thread, and glibc's
    // heap of a second thread costs libtidy's allocations about 0.5 % more instructions and
    // gives memory back between files only to fault it in again.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Tests lower the depth limit, as in their own process, so that a small page stands
    // for one nested too deeply.
    if (const qsizetype limit = qEnvironmentVariableIntValue("QUILLMARK_WORKER_STACK_LIMIT"); limit > 0)
        TidyThread::SetStackLimit(limit);
    // Tests let the worker's libtidy crash on a configuration line, as on one no guard knows of.
    if (qEnvironmentVariableIsSet("QUILLMARK_WORKER_UNGUARDED"))
        LeaveOutUnreadableOptions(false);
    // No QCoreApplication: nothing here needs an event loop, and starting is quicker without.
    // The whole loop runs on the Tidy thread, so that each file's run starts there at once:
    // handing every file over and back cost several per cent, most of it the Tidy thread
    // going idle and waking again between files.
    // The worker is what goes down on a configuration that crashes libtidy, in its runner's place.
    ConfigurationVetting::TrustThisProcess();
    int status = 0;
    if (!TidyThread::Run([&status] { status = Serve(); })) {
        // Said before any file is asked for: the runner takes it for a worker that cannot work here.
        std::fprintf(stderr, "quillmark-worker: %s\n", qPrintable(TidyThread::Unavailable()));
        return 3;
    }
    return status;
}
