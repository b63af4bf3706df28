// SPDX-License-Identifier: MIT
#include "config/ProjectFile.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"

#include <QSettings>
#include <QTemporaryFile>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

const QStringList& KnownKeys()
{
    static const QStringList keys{QStringLiteral("config"),  QStringLiteral("filters"),
                                  QStringLiteral("profile"), QStringLiteral("include"),
                                  QStringLiteral("exclude"), QStringLiteral("max-warnings")};
    return keys;
}

// A name the file gives, from its folder.
QString FromFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return name;
    return folder + u'/' + name;
}

// "a, b" reads as a list; one value as a list of one.
QStringList ListValue(const QVariant& value)
{
    QStringList list;
    for (const QString& item : value.toStringList())
        if (!item.trimmed().isEmpty())
            list << item.trimmed();
    return list;
}

QString ParentOf(const QString& folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// The values of one group of keys; false with why in read.error when a value is wrong.
bool ReadKeys(QSettings& ini, const QString& group, CProjectFileRead& read)
{
    CProjectSettings& settings = read.settings;
    ini.beginGroup(group);
    const auto where = [&](const QString& key) { return group.isEmpty() ? key : group + u'/' + key; };
    for (const QString& key : ini.childKeys()) {
        if (!KnownKeys().contains(key))
            read.notes << QStringLiteral("%1: unknown key \"%2\" left out (it knows %3)")
                              .arg(DisplayPath(settings.path), where(key),
                                   KnownKeys().join(QStringLiteral(", ")));
    }
    if (ini.contains(QStringLiteral("config")))
        settings.config = FromFolder(settings.folder, ini.value(QStringLiteral("config")).toString());
    if (ini.contains(QStringLiteral("filters")))
        settings.filters = FromFolder(settings.folder, ini.value(QStringLiteral("filters")).toString());
    if (ini.contains(QStringLiteral("profile")))
        settings.profile = ini.value(QStringLiteral("profile")).toString();
    if (ini.contains(QStringLiteral("include")))
        settings.include = ListValue(ini.value(QStringLiteral("include")));
    if (ini.contains(QStringLiteral("exclude")))
        settings.exclude = ListValue(ini.value(QStringLiteral("exclude")));
    if (ini.contains(QStringLiteral("max-warnings"))) {
        bool number = false;
        const QString text = ini.value(QStringLiteral("max-warnings")).toString();
        settings.maxWarnings = text.trimmed().toInt(&number);
        if (!number || settings.maxWarnings < 0) {
            read.error = QStringLiteral("%1: max-warnings wants a number of 0 or more, not \"%2\"")
                             .arg(DisplayPath(settings.path), text);
            ini.endGroup();
            return false;
        }
    }
    ini.endGroup();
    return true;
}

} // namespace

bool CProjectSettings::HasAny() const
{
    return !config.isEmpty() || !filters.isEmpty() || !profile.isEmpty() || !include.isEmpty() ||
           !exclude.isEmpty() || maxWarnings >= 0;
}

QString WorkingFolder()
{
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) == nullptr)
        return QString();
    return DecodePath(QByteArrayView(folder, qsizetype(std::strlen(folder))));
}

CProjectFileRead FindProjectFile(const QString& folder)
{
    QString at = folder;
    while (at.size() > 1 && at.endsWith(u'/'))
        at.chop(1);
    for (;;) {
        const QString candidate =
            (at == QLatin1String("/") ? QString() : at) + u'/' + QLatin1String(ProjectFileName);
        if (CheckRegularFile(candidate) != ENOENT)
            return ReadProjectFile(candidate);
        if (at == QLatin1String("/") || at.isEmpty())
            return {};
        at = ParentOf(at);
    }
}

CProjectFileRead ReadProjectFile(const QString& path)
{
    CProjectFileRead read;
    read.found = true;
    read.settings.path = path;
    read.settings.folder = ParentOf(path);
    // Read by the path's exact bytes, as every user file is; QSettings parses a copy of them.
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok) {
        read.error = QStringLiteral("the project file %1 cannot be read: %2")
                         .arg(DisplayPath(path), ErrorText(file.error));
        return read;
    }
    QTemporaryFile copy;
    if (!copy.open() || copy.write(file.bytes) != file.bytes.size() || !copy.flush()) {
        read.error = QStringLiteral("the project file %1 cannot be read: no room for a temporary copy")
                         .arg(DisplayPath(path));
        return read;
    }
    QSettings ini(copy.fileName(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        read.error = QStringLiteral("the project file %1 is not an INI file QSettings can read")
                         .arg(DisplayPath(path));
        return read;
    }
    for (const QString& group : ini.childGroups())
        if (group != QLatin1String("quillmark"))
            read.notes << QStringLiteral("%1: unknown section [%2] left out").arg(DisplayPath(path), group);
    read.ok = ReadKeys(ini, QString(), read) && ReadKeys(ini, QStringLiteral("quillmark"), read);
    return read;
}
