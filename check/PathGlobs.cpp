#include "check/PathGlobs.h"

#include <algorithm>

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

} // namespace

CPathGlobs::CPathGlobs(const QStringList& globs)
{
    for (const QString& glob : globs)
        m_Globs.append({QRegularExpression(GlobToRegex(glob)), glob.contains(u'/')});
}

bool CPathGlobs::Matches(const QString& relative) const
{
    const QString name = relative.mid(relative.lastIndexOf(u'/') + 1);
    return std::any_of(m_Globs.begin(), m_Globs.end(), [&](const CGlob& glob) {
        return glob.regex.match(glob.wholePath ? relative : name).hasMatch();
    });
}
