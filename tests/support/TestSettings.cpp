#include "tests/support/TestSettings.h"

#include "core/RegistryString.h"

#include <QSettings>

CTestSettings::CTestSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Dir.path());
    // The window's remembered results go there too: each test starts with none of a person's.
    qputenv("XDG_CACHE_HOME", m_Dir.filePath(QStringLiteral("cache")).toLocal8Bit());
}

QString CTestSettings::StoreFile() const
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmark")).fileName();
}

QString CTestSettings::Stored(const char* name)
{
    CRegistryString setting(name);
    return setting.Load() ? setting.m_Text : QStringLiteral("<unset>");
}

void CTestSettings::Store(const char* name, const QString& text)
{
    CRegistryString setting(name);
    setting.m_Text = text;
    setting.Store();
}
