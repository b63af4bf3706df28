// SPDX-License-Identifier: MIT
#include "core/RegistryString.h"

#include "core/PathCodec.h"
#include "resources/Strings.h"

QSettings OpenSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Str::AppName));
}

QVariant StoredPath(const QString& path)
{
    return IsPlainPath(path) ? QVariant(path) : QVariant(EncodePath(path));
}

std::optional<QString> PathOfStored(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return DecodePath(value.toByteArray());
    return std::nullopt;
}

CRegistryString::CRegistryString(const char* valueName) : m_Name(QString::fromUtf8(valueName)) {}

bool CRegistryString::Load(const QString& defaultText)
{
    const QSettings store = OpenSettings();
    const std::optional<QString> path = PathOfStored(store.value(m_Name));
    if (store.status() != QSettings::NoError || !path) {
        m_Text = defaultText;
        return false;
    }
    m_Text = *path;
    return true;
}

bool CRegistryString::Store()
{
    QSettings store = OpenSettings();
    if (store.status() != QSettings::NoError || !store.isWritable())
        return false;
    store.setValue(m_Name, StoredPath(m_Text));
    store.sync();
    return store.status() == QSettings::NoError;
}
