#include "core/RegistryString.h"

#include "core/PathCodec.h"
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
    const bool text = value.typeId() == QMetaType::QString;
    if (store.status() != QSettings::NoError || (!text && value.typeId() != QMetaType::QByteArray)) {
        m_Text = defaultText;
        return false;
    }
    m_Text = text ? value.toString() : DecodePath(value.toByteArray());
    return true;
}

bool CRegistryString::Store()
{
    QSettings store = OpenStore();
    if (store.status() != QSettings::NoError || !store.isWritable())
        return false;
    // The values are paths. The store writes text as UTF-8, which would turn the bytes of a
    // name that is not UTF-8 into U+FFFD, so such a path is kept as its bytes.
    if (IsPlainPath(m_Text))
        store.setValue(m_Name, m_Text);
    else
        store.setValue(m_Name, EncodePath(m_Text));
    store.sync();
    return store.status() == QSettings::NoError;
}
