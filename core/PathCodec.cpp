// SPDX-License-Identifier: MIT
#include "core/PathCodec.h"

#include "core/Utf8.h"

#include <dirent.h>

QList<QByteArray> ListFolderNames(const QByteArray& folder)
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

QString DecodePath(QByteArrayView bytes)
{
    return DecodeLossless(bytes);
}

QByteArray EncodePath(QStringView path, bool* ok)
{
    return EncodeLossless(path, ok);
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
        if (IsByteEscape(c.unicode()))
            return false;
    }
    return true;
}

QString FileNameOf(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1).toString();
}

QString SuffixOf(QStringView path)
{
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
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
            for (const QByteArray& raw : ListFolderNames(EncodePath(folder))) {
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
