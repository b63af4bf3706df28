// SPDX-License-Identifier: MIT
#include "lsp/LspSettings.h"

#include "config/ProjectFile.h"

#include <QDir>
#include <QJsonValue>

namespace {

QString PathSetting(const QJsonValue& value, const QString& root)
{
    QString path = value.toString();
    if (path.isEmpty() || root.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(root + QLatin1Char('/') + path);
}

} // namespace

// The profiles quillmark-check knows: html (the default) and none.
bool CLspSettings::IsProfileName(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("html") || name == QLatin1String("none");
}

CLspSettings SettingsWith(const CLspSettings& base, const QJsonObject& values, const QString& root,
                          QStringList* rejected)
{
    CLspSettings settings = base;
    const auto take = [&](const char* key, QJsonValue::Type type, const auto& apply) {
        const QJsonValue value = values.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        if (value.type() != type && !(type == QJsonValue::String && value.isNull())) {
            if (rejected)
                rejected->append(QLatin1String(key));
            return;
        }
        apply(value);
    };
    take("configFile", QJsonValue::String,
         [&](const QJsonValue& v) { settings.configFile = PathSetting(v, root); });
    take("filterFile", QJsonValue::String,
         [&](const QJsonValue& v) { settings.filterFile = PathSetting(v, root); });
    take("profile", QJsonValue::String, [&](const QJsonValue& v) {
        if (CLspSettings::IsProfileName(v.toString()))
            settings.profile = v.toString();
        else if (rejected)
            rejected->append(QLatin1String("profile"));
    });
    take("debounceMs", QJsonValue::Double,
         [&](const QJsonValue& v) { settings.debounceMs = std::clamp(v.toInt(), 0, 10000); });
    take("allowLoss", QJsonValue::Bool, [&](const QJsonValue& v) { settings.allowLoss = v.toBool(); });
    take("checkTimeoutMs", QJsonValue::Double,
         [&](const QJsonValue& v) { settings.checkTimeoutMs = std::max(v.toInt(), 0); });
    take("maxDocumentBytes", QJsonValue::Double,
         [&](const QJsonValue& v) { settings.maxDocumentBytes = std::max<qint64>(v.toInteger(), 0); });
    return settings;
}

QJsonObject OwnSection(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue own = object.value(QLatin1String("quillmark"));
    return own.isObject() ? own.toObject() : object;
}

CLspSettings WithProjectFile(const CLspSettings& editor, const QString& root, QStringList* said)
{
    if (root.isEmpty())
        return editor;
    const CProjectFileRead read = FindProjectFile(root);
    *said << read.notes;
    if (!read.found)
        return editor;
    if (!read.ok) {
        *said << read.error;
        return editor;
    }
    CLspSettings settings = editor;
    const CProjectSettings& project = read.settings;
    if (!project.config.isEmpty())
        settings.configFile = project.config;
    if (!project.filters.isEmpty())
        settings.filterFile = project.filters;
    if (!CLspSettings::IsProfileName(project.profile))
        *said << project.path +
                     QStringLiteral(": profile wants html or none, not \"%1\"").arg(project.profile);
    else if (!project.profile.isEmpty())
        settings.profile = project.profile;
    return settings;
}
