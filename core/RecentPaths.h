// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The paths the person used last, most recent first, each once and at most kMost, kept in the
// per-user store under one name. Read and written afresh at every use, as every setting is,
// so that two windows share them and the last change wins.
class CRecentPaths
{
public:
    static constexpr int kMost = 10;

    explicit CRecentPaths(const char* valueName);

    QStringList Load() const;
    // path comes first; the oldest past kMost drop off.
    bool Add(const QString& path) const;
    bool Remove(const QString& path) const;

private:
    bool Store(const QStringList& paths) const;

    QString m_Name;
};
