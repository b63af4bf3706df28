#pragma once

#include "filters/MessageFilter.h"

#include <QList>

class IPrompts;

// The user's message filters, in the order they were added; texts are unique and
// compared exactly.
class CFilterList
{
public:
    int Find(const QString& text) const;
    // Appends the text, or enables the entry that already holds it; returns its index.
    int Add(const QString& text, int32_t enabled);
    bool IsFiltered(const QString& text) const;
    void RemoveAll();

    int Count() const { return int(m_Entries.size()); }
    const CMessageFilter& At(int index) const { return m_Entries.at(index); }

    // Write and read the filter file. An empty name asks for one; on success the name
    // holds the full path used.
    bool SaveFile(QString& name, IPrompts& prompts) const;
    bool LoadFile(QString& name, IPrompts& prompts);

private:
    QList<CMessageFilter> m_Entries;
};
