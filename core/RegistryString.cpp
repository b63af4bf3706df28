#include "core/RegistryString.h"

#include "resources/Strings.h"

#include <QSettings>

namespace {
QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Str::AppName));
}
} // namespace

CRegistryString::CRegistryString(const char* valueName) : m_Name(QString::fromUtf8(valueName)) {}

bool CRegistryString::Load(const QString& defaultText)
{
    QSettings store = OpenStore();
    const QVariant value = store.value(m_Name);
    if (store.status() != QSettings::NoError || value.typeId() != QMetaType::QString) {
        m_Text = defaultText;
        return false;
    }
    m_Text = value.toString();
    return true;
}

bool CRegistryString::Store()
{
    QSettings store = OpenStore();
    if (store.status() != QSettings::NoError || !store.isWritable())
        return false;
    store.setValue(m_Name, m_Text);
    store.sync();
    return store.status() == QSettings::NoError;
}
