// SPDX-License-Identifier: MIT
#include "engine/CheckProtocol.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QtEndian>
#include <climits>
#include <functional>
#include <string>

namespace CheckProtocol {

namespace {

enum FrameType : quint8
{
    Configuration = 'C',
    ConfigurationRead = 'K',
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

// A run's messages, packed: a dense page has thousands, and a run hundreds of thousands.
// Numbers are LEB128 varints (signed ones zigzagged), texts UTF-8 with their length before
// them; each distinct key is written once and then named by its index.
class CRecordWriter
{
public:
    void Number(quint64 value)
    {
        while (value >= 0x80) {
            m_Bytes.push_back(char(value | 0x80));
            value >>= 7;
        }
        m_Bytes.push_back(char(value));
    }
    void Signed(qint64 value) { Number((quint64(value) << 1) ^ quint64(value >> 63)); }
    void Bytes(QByteArrayView bytes)
    {
        Number(quint64(bytes.size()));
        m_Bytes.append(bytes.data(), size_t(bytes.size()));
    }
    void AppendTo(QByteArray& out) const { out.append(m_Bytes.data(), qsizetype(m_Bytes.size())); }

private:
    // A std::string: its appends of one byte are inline, QByteArray's a call each.
    std::string m_Bytes;
};

class CRecordReader
{
public:
    explicit CRecordReader(QByteArrayView bytes) : m_Bytes(bytes) {}
    bool Ok() const { return m_Ok; }
    bool AtEnd() const { return m_At == m_Bytes.size(); }

    quint64 Number()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_At >= m_Bytes.size())
                break;
            const auto byte = quint8(m_Bytes[m_At++]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        m_Ok = false;
        return 0;
    }
    qint64 Signed()
    {
        const quint64 value = Number();
        return qint64(value >> 1) ^ -qint64(value & 1);
    }
    // A count of items that each take at least one byte: no more than the bytes left.
    qsizetype Count()
    {
        const quint64 count = Number();
        if (count > quint64(m_Bytes.size() - m_At)) {
            m_Ok = false;
            return 0;
        }
        return qsizetype(count);
    }
    QByteArrayView Bytes()
    {
        const qsizetype size = Count();
        const QByteArrayView bytes = m_Bytes.sliced(m_At, size);
        m_At += size;
        return bytes;
    }
    int32_t Int32()
    {
        const qint64 value = Signed();
        if (value < INT32_MIN || value > INT32_MAX)
            m_Ok = false;
        return int32_t(value);
    }

private:
    QByteArrayView m_Bytes;
    qsizetype m_At = 0;
    bool m_Ok = true;
};

// Each distinct key, text, argument and list of arguments of a run's messages is written once
// and then named by its index: a dense page says the same few things many times over.
template <typename T> class CTable
{
public:
    quint64 IndexOf(const T& item)
    {
        auto it = m_Index.constFind(item);
        if (it == m_Index.constEnd()) {
            it = m_Index.insert(item, quint64(m_Items.size()));
            m_Items.append(item);
        }
        return it.value();
    }
    const QList<T>& Items() const { return m_Items; }

private:
    QHash<T, quint64> m_Index;
    QList<T> m_Items;
};

QByteArray EncodeRecords(const QList<CMessageRecord>& records)
{
    CTable<QByteArray> keys;
    CTable<QString> texts;
    CTable<QStringList> argumentLists;
    CRecordWriter body;
    body.Number(quint64(records.size()));
    for (const CMessageRecord& record : records) {
        body.Signed(record.message.Line);
        body.Signed(record.message.Column);
        body.Number(texts.IndexOf(record.message.Text));
        body.Number(quint64(record.kind));
        body.Number(keys.IndexOf(record.key));
        body.Number(argumentLists.IndexOf(record.arguments));
        body.Signed(record.charColumn);
        body.Signed(record.start);
        body.Signed(record.end);
    }
    CRecordWriter lists;
    lists.Number(quint64(argumentLists.Items().size()));
    for (const QStringList& arguments : argumentLists.Items()) {
        lists.Number(quint64(arguments.size()));
        for (const QString& argument : arguments)
            lists.Number(texts.IndexOf(argument));
    }
    CRecordWriter out;
    out.Number(quint64(keys.Items().size()));
    for (const QByteArray& key : keys.Items())
        out.Bytes(key);
    out.Number(quint64(texts.Items().size()));
    for (const QString& text : texts.Items())
        out.Bytes(text.toUtf8());
    QByteArray bytes;
    out.AppendTo(bytes);
    lists.AppendTo(bytes);
    body.AppendTo(bytes);
    return bytes;
}

// One of the tables' items by the index read next; false past the table's end.
template <typename T> bool ReadItem(CRecordReader& in, const QList<T>& table, T& into)
{
    const quint64 index = in.Number();
    if (index >= quint64(table.size()))
        return false;
    into = table[qsizetype(index)];
    return true;
}

bool DecodeRecords(QByteArrayView bytes, QList<CMessageRecord>& records, CTextCache* cache)
{
    CRecordReader in(bytes);
    QList<QByteArray> keys(in.Count());
    for (QByteArray& key : keys)
        key = in.Bytes().toByteArray();
    QList<QString> texts(in.Count());
    for (QString& text : texts)
        text = cache ? cache->Text(in.Bytes()) : QString::fromUtf8(in.Bytes());
    QList<QStringList> argumentLists(in.Count());
    for (QStringList& arguments : argumentLists) {
        arguments.resize(in.Count());
        for (QString& argument : arguments)
            if (!ReadItem(in, texts, argument))
                return false;
    }
    records.resize(in.Count());
    for (CMessageRecord& record : records) {
        record.message.Line = in.Int32();
        record.message.Column = in.Int32();
        if (!ReadItem(in, texts, record.message.Text))
            return false;
        record.kind = int(in.Number());
        if (record.kind < Kind::Info || record.kind > Kind::Error || !ReadItem(in, keys, record.key) ||
            !ReadItem(in, argumentLists, record.arguments))
            return false;
        record.charColumn = in.Int32();
        record.start = in.Signed();
        record.end = in.Signed();
        if (!in.Ok())
            return false;
    }
    return in.Ok() && in.AtEnd();
}

} // namespace

QByteArray EncodeConfiguration(const CRunConfiguration& configuration)
{
    return Frame([&](QDataStream& out) {
        out << quint8(Configuration) << configuration.fileName << configuration.text.has_value()
            << configuration.text.value_or(QByteArray()) << configuration.htmlProfile;
    });
}

QByteArray EncodeConfigurationRead(const QStringList& messages)
{
    return Frame([&](QDataStream& out) { out << quint8(ConfigurationRead) << messages; });
}

QByteArray EncodeRequest(qint64 id, const CCheckRequest& request)
{
    return Frame([&](QDataStream& out) {
        out << quint8(Request) << id << request.path << request.text.has_value()
            << request.text.value_or(QByteArray()) << request.wantOutput << request.forceOutput
            << request.checkLoss;
    });
}

QByteArray EncodeResult(qint64 id, const CCheckResult& result)
{
    return Frame([&](QDataStream& out) {
        const CTidyRunResult& run = result.run;
        out << quint8(Result) << id << qint32(result.outcome) << qint32(result.error) << result.failure
            << qint64(result.textBytes) << qint32(run.status) << EncodeRecords(run.messages) << run.hasOutput
            << run.outputWithheld << run.output << run.tooDeep << run.asXml << qint64(run.checkedBytes)
            << result.textDigest << result.loss << result.directives;
    });
}

bool DecodeConfiguration(const QByteArray& frame, CRunConfiguration& configuration)
{
    CFrameIn in(frame, Configuration);
    bool hasText = false;
    QByteArray text;
    in.Stream() >> configuration.fileName >> hasText >> text >> configuration.htmlProfile;
    configuration.text = hasText ? std::optional<QByteArray>(std::move(text)) : std::nullopt;
    return in.Ok();
}

bool DecodeConfigurationRead(const QByteArray& frame, QStringList& messages)
{
    CFrameIn in(frame, ConfigurationRead);
    in.Stream() >> messages;
    return in.Ok();
}

bool DecodeRequest(const QByteArray& frame, qint64& id, CCheckRequest& request)
{
    CFrameIn in(frame, Request);
    bool hasText = false;
    QByteArray text;
    in.Stream() >> id >> request.path >> hasText >> text >> request.wantOutput >> request.forceOutput >>
        request.checkLoss;
    request.text = hasText ? std::optional<QByteArray>(std::move(text)) : std::nullopt;
    return in.Ok();
}

QString CTextCache::Text(QByteArrayView utf8)
{
    // Looked up without a copy of the bytes; a run of endless distinct texts starts afresh.
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    if (auto it = m_Texts.constFind(key); it != m_Texts.constEnd())
        return it.value();
    if (m_Texts.size() >= kMaxTexts)
        m_Texts.clear();
    QString text = QString::fromUtf8(utf8);
    m_Texts.insert(utf8.toByteArray(), text);
    return text;
}

bool DecodeResult(const QByteArray& frame, qint64& id, CCheckResult& result, CTextCache* cache)
{
    CFrameIn in(frame, Result);
    qint32 outcome = 0, error = 0, status = 0;
    qint64 textBytes = 0, checkedBytes = 0;
    CTidyRunResult& run = result.run;
    QByteArray records;
    in.Stream() >> id >> outcome >> error >> result.failure >> textBytes >> status >> records >>
        run.hasOutput >> run.outputWithheld >> run.output >> run.tooDeep >> run.asXml >> checkedBytes >>
        result.textDigest >> result.loss >> result.directives;
    if (outcome < qint32(CCheckResult::Outcome::NotRun) || outcome > qint32(CCheckResult::Outcome::Last) ||
        !DecodeRecords(records, run.messages, cache))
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
