// SPDX-License-Identifier: MIT
#include "app/WindowSession.h"

#include "resources/EditorStrings.h"
#include "resources/Strings.h"

#include <QSettings>

namespace {
QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Str::AppName));
}

QString Name(const char* name)
{
    return QString::fromUtf8(name);
}

bool ReadFlag(const QSettings& store, const char* name, bool fallback)
{
    const QVariant value = store.value(Name(name));
    return value.isValid() && value.canConvert<bool>() ? value.toBool() : fallback;
}
} // namespace

CWindowSession CWindowSession::Load()
{
    const QSettings store = OpenStore();
    CWindowSession session;
    session.geometry = store.value(Name(Str::WindowGeometryValue)).toByteArray();
    bool ok = false;
    const int width = store.value(Name(Str::SplitterValue)).toInt(&ok);
    session.treeWidth = ok && width > 0 ? width : -1;
    const QVariant files = store.value(Name(Str::FileListValue));
    if (files.typeId() == QMetaType::QStringList || files.typeId() == QMetaType::QString)
        session.files = files.toStringList();
    session.colouring = ReadFlag(store, Str::SyntaxColouringValue, true);
    session.compareBeforeReplacing = ReadFlag(store, Str::CompareValue, false);
    session.htmlProfile = ReadFlag(store, Str::HtmlProfileValue, true);
    return session;
}

bool CWindowSession::Store() const
{
    QSettings store = OpenStore();
    if (store.status() != QSettings::NoError || !store.isWritable())
        return false;
    store.setValue(Name(Str::WindowGeometryValue), geometry);
    store.setValue(Name(Str::SplitterValue), treeWidth);
    store.setValue(Name(Str::FileListValue), files);
    store.setValue(Name(Str::SyntaxColouringValue), colouring);
    store.setValue(Name(Str::CompareValue), compareBeforeReplacing);
    store.setValue(Name(Str::HtmlProfileValue), htmlProfile);
    store.sync();
    return store.status() == QSettings::NoError;
}
