// SPDX-License-Identifier: MIT
#include "check/PathGlobs.h"

#include "core/FolderWalk.h"

namespace {

QString SetToRegex(QString set)
{
    if (set.startsWith(u'!'))
        set[0] = u'^';
    return u'[' + set.replace(QStringLiteral("\\"), QStringLiteral("\\\\")) + u']';
}

QString GlobToRegex(const QString& glob)
{
    QString regex;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        const QChar c = glob.at(i);
        const qsizetype close = c == u'[' ? glob.indexOf(u']', i + 2) : -1;
        if (c == u'*' && glob.mid(i, 3) == QLatin1String("**/")) {
            regex += QStringLiteral("(?:.*/)?");
            i += 2;
        } else if (c == u'*' && glob.mid(i, 2) == QLatin1String("**")) {
            regex += QStringLiteral(".*");
            ++i;
        } else if (c == u'*') {
            regex += QStringLiteral("[^/]*");
        } else if (c == u'?') {
            regex += QStringLiteral("[^/]");
        } else if (close > 0) {
            regex += SetToRegex(glob.mid(i + 1, close - i - 1));
            i = close;
        } else {
            regex += QRegularExpression::escape(c);
        }
    }
    return QRegularExpression::anchoredPattern(regex);
}

QRegularExpression RegexOf(const QString& glob)
{
    return QRegularExpression(GlobToRegex(glob), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

CPathGlobs::CPathGlobs(const QStringList& globs)
{
    for (const QString& glob : globs)
        m_Globs.append({glob, RegexOf(glob), glob.contains(u'/'), false});
}

QString CPathGlobs::Problem(const QString& glob)
{
    if (glob.isEmpty())
        return QStringLiteral("an empty glob matches no name");
    const QRegularExpression regex = RegexOf(glob);
    return regex.isValid() ? QString() : regex.errorString();
}

bool CPathGlobs::Matches(const QString& relative, const QString& given)
{
    const QString name = relative.mid(relative.lastIndexOf(u'/') + 1);
    const QString plain = given.isEmpty() ? QString() : CleanPath(given);
    bool matched = false;
    for (CGlob& glob : m_Globs) {
        const bool match = glob.wholePath ? glob.regex.match(relative).hasMatch() ||
                                                (!plain.isEmpty() && glob.regex.match(plain).hasMatch())
                                          : glob.regex.match(name).hasMatch();
        glob.used = glob.used || match;
        matched = matched || match;
    }
    return matched;
}

QStringList CPathGlobs::Unused() const
{
    QStringList unused;
    for (const CGlob& glob : m_Globs)
        if (!glob.used)
            unused << glob.text;
    return unused;
}
