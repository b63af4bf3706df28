#pragma once

#include <QString>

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
