// SPDX-License-Identifier: MIT
#include "core/RecentPaths.h"

#include "core/RegistryString.h"

CRecentPaths::CRecentPaths(const char* valueName) : m_Name(QString::fromUtf8(valueName)) {}

QStringList CRecentPaths::Load() const
{
    const QSettings store = OpenSettings();
    QStringList paths;
    // Anything but a list of paths (another program's value, a hand edit) reads as none.
    for (const QVariant& value : store.value(m_Name).toList()) {
        const std::optional<QString> path = PathOfStored(value);
        if (path && !path->isEmpty() && !paths.contains(*path) && paths.size() < kMost)
            paths << *path;
    }
    return paths;
}

bool CRecentPaths::Add(const QString& path) const
{
    QStringList paths = Load();
    paths.removeAll(path);
    paths.prepend(path);
    return Store(paths.mid(0, kMost));
}

bool CRecentPaths::Remove(const QString& path) const
{
    QStringList paths = Load();
    return paths.removeAll(path) == 0 || Store(paths);
}

bool CRecentPaths::Store(const QStringList& paths) const
{
    QSettings store = OpenSettings();
    if (store.status() != QSettings::NoError || !store.isWritable())
        return false;
    QVariantList values;
    for (const QString& path : paths)
        values << StoredPath(path);
    store.setValue(m_Name, values);
    store.sync();
    return store.status() == QSettings::NoError;
}
