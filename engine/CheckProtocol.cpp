#include "engine/CheckProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <functional>

namespace CheckProtocol {

namespace {

enum FrameType : quint8
{
    Configuration = 'C',
    Request = 'R',
    Result = 'A'
};

constexpr qsizetype kLengthBytes = 8;

QByteArray Frame(const std::function<void(QDataStream&)>& write)
{
    QByteArray frame(kLengthBytes, '\0');
    {
        QDataStream out(&frame, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_0);
        write(out);
    }
    qToLittleEndian<quint64>(quint64(frame.size() - kLengthBytes), frame.data());
    return frame;
}

// A reader of one frame that fails unless the frame is of the type and read to its end.
class CFrameIn
{
public:
    CFrameIn(const QByteArray& frame, FrameType type) : m_Stream(frame)
    {
        m_Stream.setVersion(QDataStream::Qt_6_0);
        quint8 actual = 0;
        m_Stream >> actual;
        m_Ok = actual == type;
    }
    QDataStream& Stream() { return m_Stream; }
    bool Ok() const { return m_Ok && m_Stream.status() == QDataStream::Ok && m_Stream.atEnd(); }

private:
    QDataStream m_Stream;
    bool m_Ok = false;
};

} // namespace

QByteArray EncodeConfiguration(const QString& configFileName)
{
    return Frame([&](QDataStream& out) { out << quint8(Configuration) << configFileName; });
}

QByteArray EncodeRequest(qint64 id, const CCheckRequest& request)
{
    return Frame([&](QDataStream& out) {
        out << quint8(Request) << id << request.path << request.text.has_value()
            << request.text.value_or(QByteArray()) << request.wantOutput << request.checkLoss;
    });
}

QByteArray EncodeResult(qint64 id, const CCheckResult& result)
{
    return Frame([&](QDataStream& out) {
        const CTidyRunResult& run = result.run;
        out << quint8(Result) << id << qint32(result.outcome) << qint32(result.error) << result.failure
            << qint64(result.textBytes) << qint32(run.status) << run.report << run.hasOutput << run.output
            << run.tooDeep << run.asXml << qint64(run.checkedBytes) << result.textDigest << result.loss;
    });
}

bool DecodeConfiguration(const QByteArray& frame, QString& configFileName)
{
    CFrameIn in(frame, Configuration);
    in.Stream() >> configFileName;
    return in.Ok();
}

bool DecodeRequest(const QByteArray& frame, qint64& id, CCheckRequest& request)
{
    CFrameIn in(frame, Request);
    bool hasText = false;
    QByteArray text;
    in.Stream() >> id >> request.path >> hasText >> text >> request.wantOutput >> request.checkLoss;
    request.text = hasText ? std::optional<QByteArray>(std::move(text)) : std::nullopt;
    return in.Ok();
}

bool DecodeResult(const QByteArray& frame, qint64& id, CCheckResult& result)
{
    CFrameIn in(frame, Result);
    qint32 outcome = 0, error = 0, status = 0;
    qint64 textBytes = 0, checkedBytes = 0;
    CTidyRunResult& run = result.run;
    in.Stream() >> id >> outcome >> error >> result.failure >> textBytes >> status >> run.report >>
        run.hasOutput >> run.output >> run.tooDeep >> run.asXml >> checkedBytes >> result.textDigest >>
        result.loss;
    if (outcome < qint32(CCheckResult::Outcome::NotRun) ||
        outcome > qint32(CCheckResult::Outcome::WorkerFailed))
        return false;
    result.outcome = CCheckResult::Outcome(outcome);
    result.error = error;
    result.textBytes = qsizetype(textBytes);
    run.status = status;
    run.checkedBytes = qsizetype(checkedBytes);
    return in.Ok();
}

void CFrameReader::Append(const QByteArray& bytes)
{
    // Consumed frames are dropped once they make up most of the buffer, so that a long run
    // neither grows it without end nor moves it for every frame.
    if (m_Offset > 0 && m_Offset >= m_Buffer.size() / 2) {
        m_Buffer.remove(0, m_Offset);
        m_Offset = 0;
    }
    m_Buffer.append(bytes);
}

std::optional<QByteArray> CFrameReader::Next()
{
    if (m_Buffer.size() - m_Offset < kLengthBytes)
        return std::nullopt;
    const quint64 length = qFromLittleEndian<quint64>(m_Buffer.constData() + m_Offset);
    if (length > quint64(m_Buffer.size() - m_Offset - kLengthBytes))
        return std::nullopt;
    QByteArray frame = m_Buffer.mid(m_Offset + kLengthBytes, qsizetype(length));
    m_Offset += kLengthBytes + qsizetype(length);
    return frame;
}

} // namespace CheckProtocol
