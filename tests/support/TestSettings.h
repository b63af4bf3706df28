// SPDX-License-Identifier: MIT
#pragma once

#include <QTemporaryDir>

// Points the per-user settings store at a fresh temporary folder for as long as it lives.
class CTestSettings
{
public:
    CTestSettings();
    QString Path() const { return m_Dir.path(); }
    // The file the store writes, for tests that break it on purpose.
    QString StoreFile() const;

    // One stored value, or "<unset>" when the store has none; and writing one.
    static QString Stored(const char* name);
    static void Store(const char* name, const QString& text);

private:
    QTemporaryDir m_Dir;
};
