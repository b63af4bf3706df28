#pragma once

#include "filters/MessageFilter.h"

#include <QHash>
#include <QList>
#include <QSet>

class IPrompts;

// The user's message filters, in the order they were added; texts are compared exactly.
// Add never makes a second entry for a text. A filter file may hold a text on several
// lines: each line stays an entry of its own with its own flag, so that saving writes the
// file's lines back, and the text is filtered when any of its entries is enabled.
class CFilterList
{
public:
    int Find(const QString& text) const; // the first entry holding the text, or -1
    // Appends the text, or enables the entry that already holds it; returns its index.
    int Add(const QString& text, int32_t enabled);
    bool IsFiltered(const QString& text) const;
    void RemoveAll();
    // The list becomes exactly these entries, each with its own flag, in this order.
    void Assign(const QList<CMessageFilter>& entries);

    int Count() const { return int(m_Entries.size()); }
    const CMessageFilter& At(int index) const { return m_Entries.at(index); }

    // Write and read the filter file. An empty name asks for one; on success the name
    // holds the full path used. A text read from the file is written back as the bytes
    // it was read from, UTF-8 or not.
    bool SaveFile(QString& name, IPrompts& prompts) const;
    bool LoadFile(QString& name, IPrompts& prompts);

private:
    void Append(const QString& text, int32_t enabled);
    void Reserve(qsizetype count);

    QList<CMessageFilter> m_Entries;
    QHash<QString, int> m_FirstIndex; // each text's first entry
    QSet<QString> m_EnabledTexts;     // the texts with an enabled entry
};
