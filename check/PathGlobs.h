// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QStringList>

// --include and --exclude globs. A glob without "/" is matched against a name; one with "/"
// against the path below the folder argument ("docs/*.html") and against the path as the
// arguments name it ("site/docs/*.html"). "*" and "?" stay within one folder, "**" crosses
// folders, "[...]" is a set of characters ("[!...]" its complement). Letter case is not
// told apart, as with the window's names (*.htm, *.html, *.xml), so that one rule holds for
// every name a folder is searched for.
class CPathGlobs
{
public:
    explicit CPathGlobs(const QStringList& globs);

    // Why the glob can match nothing as meant ("[z-a]"); empty when it is sound.
    static QString Problem(const QString& glob);

    bool IsEmpty() const { return m_Globs.isEmpty(); }
    // relative: "/"-separated, below the folder argument; given: the same path as the
    // arguments name it. Each glob that matches is noted as used.
    bool Matches(const QString& relative, const QString& given = QString());
    // The globs that have matched nothing so far, in their order.
    QStringList Unused() const;

private:
    struct CGlob
    {
        QString text;
        QRegularExpression regex;
        bool wholePath = false;
        bool used = false;
    };
    QList<CGlob> m_Globs;
};
