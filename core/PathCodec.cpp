#include "core/PathCodec.h"

#include "core/Utf8.h"

#include <dirent.h>

namespace {

constexpr char16_t EscapeBase = 0xDC00; // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

bool IsEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

// The raw names in a folder, "." and ".." left out; empty when it cannot be listed.
QList<QByteArray> ListFolder(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

QString DecodePath(QByteArrayView bytes)
{
    QString path;
    path.reserve(bytes.size());
    qsizetype validFrom = 0; // start of the well-formed stretch not yet converted
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = Utf8SequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        path.append(QString::fromUtf8(bytes.sliced(validFrom, i - validFrom)));
        path.append(QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[i]))));
        validFrom = ++i;
    }
    path.append(QString::fromUtf8(bytes.sliced(validFrom)));
    return path;
}

QByteArray EncodePath(QStringView path, bool* ok)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype plainFrom = 0; // start of the stretch not yet converted
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            bytes.append(path.mid(plainFrom, to - plainFrom).toUtf8());
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            ++i; // a pair: plain text
            continue;
        }
        if (!QChar::isSurrogate(c))
            continue;
        if (!IsEscape(c)) {
            if (ok)
                *ok = false;
            return QByteArray();
        }
        flush(i);
        bytes.append(static_cast<char>(c - EscapeBase));
        plainFrom = i + 1;
    }
    flush(path.size());
    if (ok)
        *ok = true;
    return bytes;
}

QString DisplayPath(QStringView path)
{
    // Exactly the form Qt's own classes give the same bytes, so that its dialogs find it.
    bool encodable = false;
    const QByteArray bytes = EncodePath(path, &encodable);
    return encodable ? QString::fromUtf8(bytes) : path.toString();
}

bool IsPlainPath(QStringView path)
{
    for (const QChar c : path) {
        if (IsEscape(c.unicode()))
            return false;
    }
    return true;
}

QString ResolveDialogPath(const QString& shown, bool& ambiguous)
{
    ambiguous = false;
    if (!shown.contains(QChar::ReplacementCharacter))
        return shown;
    const QStringList parts = shown.split(u'/');
    QString resolved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString exact = part;
        if (part.contains(QChar::ReplacementCharacter)) {
            int matches = 0;
            const QString folder = i == 0               ? QStringLiteral(".")
                                   : resolved.isEmpty() ? QStringLiteral("/")
                                                        : resolved;
            for (const QByteArray& raw : ListFolder(EncodePath(folder))) {
                // Qt's dialog decodes every name so: the one it showed is the one it decodes to.
                if (QString::fromUtf8(raw) == part) {
                    exact = DecodePath(raw);
                    ++matches;
                }
            }
            if (matches > 1) {
                ambiguous = true;
                return shown;
            }
        }
        resolved += (i == 0 ? QString() : QStringLiteral("/")) + exact;
    }
    return resolved;
}
