// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>

// The per-user store every setting lives in.
QSettings OpenSettings();
// A path as the store keeps it: text, or the bytes of a name that is not UTF-8 (the store
// writes text as UTF-8, which would turn such bytes into U+FFFD).
QVariant StoredPath(const QString& path);
// The path a stored value holds; none for a value that is neither text nor bytes.
std::optional<QString> PathOfStored(const QVariant& value);

// One named string setting of the per-user store. Nothing is cached: every Load and
// Store goes to the store afresh, so the last Store wins.
class CRegistryString
{
public:
    explicit CRegistryString(const char* valueName);
    virtual ~CRegistryString() = default;

    // Reads the value; a missing, unreadable or non-string value gives defaultText. A path
    // stored as bytes (one that is not UTF-8) reads as that path.
    virtual bool Load(const QString& defaultText = QString());
    // Writes the text, creating the store when needed.
    virtual bool Store();

    QString m_Text;

private:
    QString m_Name;
};
