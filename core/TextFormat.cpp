// SPDX-License-Identifier: MIT
#include "core/TextFormat.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "resources/Strings.h"

#include <QDateTime>
#include <QLocale>
#include <cstring>

QString FormatText(const char* format, const QStringList& args)
{
    const QString text = QString::fromUtf8(format);
    QString result;
    result.reserve(text.size() + 64);
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
            if (next < args.size())
                result += args[next];
            ++next;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

QString ErrorText(int code)
{
    switch (code) {
    case FileError::NotRegularFile:
        return QString::fromUtf8(Str::NotRegularFile);
    case FileError::ChangedWhileSaving:
        return QString::fromUtf8(Str::ChangedWhileSaving);
    default:
        break;
    }
    const char* message = nullptr;
#if defined(__GLIBC__)
    message = strerrordesc_np(code); // null for a code the system does not know
#else
    message = std::strerror(code);
#endif
    if (message == nullptr || *message == '\0')
        return QString::asprintf(Str::UnknownError, code, unsigned(code) & 0xffffu);
    QString text = QString::fromLocal8Bit(message);
    const qsizetype cr = text.indexOf(u'\r');
    return cr < 0 ? text : text.left(cr);
}

QString FileErrorText(const QString& path, int code, const QString& keptCopy)
{
    QString text = FormatText(Str::UnableToOpenFile, {DisplayPath(path), ErrorText(code)});
    if (!keptCopy.isEmpty())
        text += u'\n' + FormatText(Str::EarlierContentsKept, {DisplayPath(keptCopy)});
    return text;
}

QString FormatFileTime(const QDateTime& time)
{
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("yyyy MMM dd HH:mm:ss"));
}
