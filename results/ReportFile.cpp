// SPDX-License-Identifier: MIT
#include "results/ReportFile.h"

#include "core/FileIO.h"
#include "core/JsonStream.h"
#include "core/PathCodec.h"
#include "core/TextDigest.h"
#include "core/TextFormat.h"
#include "resources/WorkbenchStrings.h"
#include "results/ResultsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <climits>
#include <cmath>

namespace {
constexpr QLatin1StringView kDigestPrefix("blake2b-256:");

constexpr std::pair<int, const char*> kKindNames[] = {
    {Kind::Info, "info"}, {Kind::Warning, "warning"}, {Kind::Error, "error"}};

const char* KindWord(int kind)
{
    for (const auto& [value, name] : kKindNames)
        if (value == kind)
            return name;
    return "clean";
}

QString Why(const char* format, const QString& a, const QString& b = {})
{
    return FormatText(format, {a, b});
}

// The components of an absolute path with "." and ".." worked out; false when ".." would
// climb past the root.
bool Components(QStringView path, QStringList& parts)
{
    for (QStringView part : path.split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            if (parts.isEmpty())
                return false;
            parts.removeLast();
        } else {
            parts.append(part.toString());
        }
    }
    return true;
}

// The file a report's path names, below folder; empty when it lies outside it. Worked out
// from the names alone: the files are only read, and a link in the folder is the person's.
QString ResolveBelow(const QString& folder, const QString& path)
{
    QStringList base;
    if (path.isEmpty() || !Components(folder, base))
        return {};
    QStringList parts = path.startsWith(u'/') ? QStringList() : base;
    if (!Components(path, parts) || parts.size() <= base.size())
        return {};
    for (qsizetype i = 0; i < base.size(); ++i)
        if (parts[i] != base[i])
            return {};
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool FileFromJson(const QJsonObject& entry, const QString& folder, CReportedFile& file, QString& error)
{
    QString path;
    int64_t index = 0;
    if (!ReportFile::ReadCount(entry.value(QLatin1String("index")), INT64_MAX >> 20, index) ||
        !ReportFile::PathFromJson(entry, path)) {
        error = QString::fromUtf8(Str::ReportBadEntry);
        return false;
    }
    file.path = ResolveBelow(folder, path);
    if (file.path.isEmpty()) {
        error = Why(Str::ReportOutsideFolder, DisplayPath(path), DisplayPath(folder));
        return false;
    }
    const QJsonValue digest = entry.value(QLatin1String("textDigest"));
    file.digest = ReportFile::DigestFromText(digest.toString());
    if (!digest.isUndefined() && file.digest.isEmpty()) {
        error = Why(Str::ReportBadFile, DisplayPath(path), QStringLiteral("textDigest"));
        return false;
    }
    const QString state = entry.value(QLatin1String("state")).toString();
    if (state == QLatin1String("unchecked")) {
        file.results.SetError(entry.value(QLatin1String("error")).toString());
        return true;
    }
    if (state != QLatin1String("clean") && ReportFile::MessageKindForName(state) < 0) {
        error = Why(Str::ReportBadFile, DisplayPath(path), QStringLiteral("state"));
        return false;
    }
    for (const auto& value : entry.value(QLatin1String("messages")).toArray()) {
        CMessageRecord record;
        if (!ReportFile::MessageFromJson(value.toObject(), record)) {
            error = Why(Str::ReportBadFile, DisplayPath(path), QStringLiteral("messages"));
            return false;
        }
        file.results.Add(record);
    }
    file.results.Finish(); // here, away from the window's thread when read on another
    return true;
}

void WriteMessage(CJsonStream& json, const CResultsStore& store, const CStoredMessage& message)
{
    json.BeginObject();
    json.Key("line").Value(message.line).Key("column").Value(message.column);
    json.Key("charColumn").Value(message.charColumn).Key("kind").Value(KindWord(message.kind));
    const QByteArray key = store.KeyOf(message);
    if (!key.isEmpty())
        json.Key("key").Value(key.constData());
    json.Key("text").Value(store.TextOf(message)).End();
}

// A checked file's entry; false, with nothing written, for a file without results.
bool WriteFile(CJsonStream& json, const CResultsStore& store, CResultNode file, const QString& path,
               qint64 index)
{
    const std::vector<CStoredMessage>& messages = store.MessagesOf(file);
    const bool error = !messages.empty() && (messages.front().flags & MessageFlag::ErrorNode);
    const int state = store.GetNodeState(file);
    if (!error && state < Kind::Clean)
        return false;
    json.BeginObject().Key("index").Value(index).Key("path").Value(DisplayPath(path));
    if (!IsPlainPath(path))
        json.Key("pathBytes").Value(QString::fromLatin1(EncodePath(path).toBase64()));
    const QByteArray digest = store.CheckedDigest(file);
    if (!digest.isEmpty())
        json.Key("textDigest").Value(ReportFile::DigestText(digest));
    if (error)
        json.Key("state").Value("unchecked").Key("error").Value(store.TextOf(messages.front()));
    else
        json.Key("state").Value(KindWord(state));
    json.Key("messages").BeginArray();
    constexpr uint8_t kLeftOut = MessageFlag::Deleted | MessageFlag::HiddenByRun | MessageFlag::Profile;
    for (const CStoredMessage& message : messages)
        if (!error && (message.flags & kLeftOut) == 0)
            WriteMessage(json, store, message);
    json.End().End();
    return true;
}
} // namespace

QString ReportFile::DigestText(const QByteArray& digest)
{
    return kDigestPrefix + QString::fromLatin1(digest.toHex());
}

QByteArray ReportFile::DigestFromText(const QString& text)
{
    if (!text.startsWith(kDigestPrefix) || text.size() != kDigestPrefix.size() + 2 * kTextDigestSize)
        return {};
    const QByteArray hex = text.mid(kDigestPrefix.size()).toLatin1();
    const QByteArray digest = QByteArray::fromHex(hex);
    return digest.size() == kTextDigestSize && digest.toHex() == hex.toLower() ? digest : QByteArray();
}

bool ReportFile::ReadCount(const QJsonValue& value, int64_t maximum, int64_t& count)
{
    // A double holds every whole number up to 2^53 exactly; the maxima are far below that.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || !(number >= 0) || number > double(maximum) || number != std::floor(number))
        return false;
    count = int64_t(number);
    return true;
}

// A name that is not UTF-8 cannot be a JSON string as it is: `key` ("path") shows it with
// U+FFFD and `key`Bytes ("pathBytes") keeps its exact bytes in base64.
void ReportFile::PathToJson(const QString& path, QJsonObject& entry, const QString& key)
{
    entry.insert(key, DisplayPath(path));
    if (!IsPlainPath(path))
        entry.insert(key + QLatin1String("Bytes"), QString::fromLatin1(EncodePath(path).toBase64()));
}

bool ReportFile::PathFromJson(const QJsonObject& entry, QString& path, const QString& key)
{
    const QJsonValue bytes = entry.value(key + QLatin1String("Bytes"));
    if (bytes.isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(bytes.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        path = DecodePath(*decoded);
        return true;
    }
    const QJsonValue text = entry.value(key);
    path = text.toString();
    return text.isString();
}

int ReportFile::MessageKindForName(QStringView name)
{
    for (const auto& [value, text] : kKindNames)
        if (name == QLatin1String(text))
            return value;
    return -1;
}

bool ReportFile::MessageFromJson(const QJsonObject& entry, CMessageRecord& record)
{
    const QJsonValue text = entry.value(QLatin1String("text"));
    record.kind = MessageKindForName(entry.value(QLatin1String("kind")).toString());
    int64_t line = 0, column = 0;
    if (!ReadCount(entry.value(QLatin1String("line")), INT32_MAX, line) ||
        !ReadCount(entry.value(QLatin1String("column")), INT32_MAX, column) || !text.isString() ||
        record.kind < Kind::Info)
        return false;
    record.message.Line = int32_t(line);
    record.message.Column = int32_t(column);
    record.message.Text = text.toString();
    // A report written before the character column and the key were recorded has neither.
    int64_t charColumn = column;
    const QJsonValue chars = entry.value(QLatin1String("charColumn"));
    if (!chars.isUndefined() && !ReadCount(chars, INT32_MAX, charColumn))
        return false;
    record.charColumn = int32_t(charColumn);
    const QJsonValue key = entry.value(QLatin1String("key"));
    if (!key.isUndefined() && !key.isString())
        return false;
    record.key = key.toString().toLatin1();
    return true;
}

bool ReportFile::Read(QByteArrayView bytes, const QString& folder, std::vector<CReportedFile>& files,
                      QString& error)
{
    if (bytes.size() > kMaxBytes) {
        error = Why(Str::ReportTooLarge, QString::number(kMaxBytes >> 20));
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        error = Why(Str::ReportNotJson, QString::number(parse.offset));
        return false;
    }
    const QJsonObject report = document.object();
    if (report.value(QLatin1String("format")).toString() != QLatin1String(FormatName)) {
        error = QString::fromUtf8(Str::ReportNotOurs);
        return false;
    }
    const QJsonValue version = report.value(QLatin1String("formatVersion"));
    if (version.toDouble(-1) != FormatVersion) {
        error =
            Why(Str::ReportOtherVersion, version.isDouble() ? QString::number(version.toDouble()) : QString(),
                QString::number(FormatVersion));
        return false;
    }
    const QJsonValue entries = report.value(QLatin1String("files"));
    if (!entries.isArray()) {
        error = QString::fromUtf8(Str::ReportBadEntry);
        return false;
    }
    std::vector<CReportedFile> read;
    read.reserve(size_t(entries.toArray().size()));
    for (const auto& value : entries.toArray()) {
        read.emplace_back();
        if (!FileFromJson(value.toObject(), folder, read.back(), error))
            return false;
    }
    files = std::move(read);
    return true;
}

bool ReportFile::ReadFile(const QString& reportPath, const QString& folder, std::vector<CReportedFile>& files,
                          QString& error)
{
    const CFileStatus status = ReadFileStatus(reportPath);
    if (status.valid && status.size > kMaxBytes) {
        error = Why(Str::ReportTooLarge, QString::number(kMaxBytes >> 20));
        return false;
    }
    const CFileReadResult read = ReadWholeFile(reportPath);
    if (!read.ok) {
        error = ErrorText(read.error);
        return false;
    }
    return Read(read.bytes, folder, files, error);
}

QByteArray ReportFile::Write(const CResultsStore& store, const QString& tool, qint64 maxBytes, int* written)
{
    QByteArray out;
    CJsonStream json(out);
    json.BeginObject().Key("format").Value(FormatName).Key("formatVersion").Value(FormatVersion);
    json.Key("tool").BeginObject().Key("name").Value(tool).Key("version").Value(QUILLMARK_VERSION).End();
    json.Key("files").BeginArray();
    QStringList paths;
    const QList<CResultNode> nodes = store.FileNodesInOrder(&paths);
    int count = 0;
    QByteArray entry;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // Each file on its own first, so that the bound takes whole files only.
        entry.clear();
        CJsonStream one(entry);
        if (!WriteFile(one, store, nodes[i], paths[i], count))
            continue;
        if (out.size() + entry.size() + 4 > maxBytes)
            break;
        json.Raw(entry);
        ++count;
    }
    json.End().End();
    out += '\n';
    if (written)
        *written = count;
    return out;
}

QList<CResultNode> ReportFile::AddToStore(CResultsStore& store, std::vector<CReportedFile>& files, int origin)
{
    QStringList paths;
    paths.reserve(qsizetype(files.size()));
    for (const CReportedFile& file : files)
        paths.append(file.path);
    QList<CResultNode> nodes;
    store.AddFilePaths(paths, nodes);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!nodes[qsizetype(i)])
            continue;
        store.SetFileResults(nodes[qsizetype(i)], files[i].results);
        store.SetCheckedDigest(nodes[qsizetype(i)], files[i].digest);
        store.SetOrigin(nodes[qsizetype(i)], origin);
    }
    return nodes;
}
