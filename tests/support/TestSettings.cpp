#include "tests/support/TestSettings.h"

#include <QSettings>

CTestSettings::CTestSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Dir.path());
}


QString CTestSettings::StoreFile() const
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmark")).fileName();
}
