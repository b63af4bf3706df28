// quillmark-worker: checks files for a check runner (engine/CheckRunner.h), one at a time,
// as frames on its standard input and output (engine/CheckProtocol.h). It ends with its
// input. A hostile file that crashes it costs only that file: the runner starts another.
#include "engine/Check.h"
#include "engine/CheckProtocol.h"

#include <cerrno>
#include <cstdio>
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

} // namespace

int main()
{
    // No QCoreApplication: nothing here needs an event loop, and starting is quicker without.
    CheckProtocol::CFrameReader reader;
    std::optional<QByteArray> frame = ReadFrame(reader);
    QString configFileName;
    if (!frame)
        return 0;
    if (!CheckProtocol::DecodeConfiguration(*frame, configFileName)) {
        std::fprintf(stderr, "quillmark-worker: the first frame is not a configuration\n");
        return 2;
    }
    while ((frame = ReadFrame(reader))) {
        qint64 id = 0;
        CCheckRequest request;
        if (!CheckProtocol::DecodeRequest(*frame, id, request)) {
            std::fprintf(stderr, "quillmark-worker: a frame that is not a request\n");
            return 2;
        }
        if (!WriteAll(CheckProtocol::EncodeResult(id, RunCheck(request, configFileName))))
            return 0; // nobody is reading any more
    }
    return reader.HasPartialFrame() ? 2 : 0;
}
