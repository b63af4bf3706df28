#pragma once

#include <QList>
#include <QRegularExpression>
#include <QStringList>

// --include and --exclude globs. A glob without "/" is matched against a name, one with "/"
// against the path below the folder argument ("docs/*.html"); "*" and "?" stay within one
// folder, "**" crosses folders, "[...]" is a set of characters ("[!...]" its complement).
class CPathGlobs
{
public:
    explicit CPathGlobs(const QStringList& globs);

    bool IsEmpty() const { return m_Globs.isEmpty(); }
    // relative: "/"-separated, below the folder argument.
    bool Matches(const QString& relative) const;

private:
    struct CGlob
    {
        QRegularExpression regex;
        bool wholePath = false;
    };
    QList<CGlob> m_Globs;
};
