// SPDX-License-Identifier: MIT
#pragma once

#include "core/FileIO.h"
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
    //
    // The file the list was last read from or written to is saved as documents are: over
    // the version the list knows only. When another program (another window) changed it
    // since, the entries it added are taken into the list first and saved with it, and a
    // note says so; a file changed into lines that cannot be read is not written at all.
    // Any other file named, or one chosen in the dialog, is written over.
    bool SaveFile(QString& name, IPrompts& prompts);
    bool LoadFile(QString& name, IPrompts& prompts);

private:
    // The file the list was read from or written to, as it was then.
    struct CSource
    {
        QString path;
        bool known = false;
        CFileStatus status; // invalid: the file was not there
        QList<CMessageFilter> entries;
    };

    void Append(const QString& text, int32_t enabled);
    void Reserve(qsizetype count);
    QByteArray FileBytes() const;
    // SaveFile over m_Source's file, taking in what another program added meanwhile.
    bool SaveOverSource(IPrompts& prompts);
    // Takes in the entries of a newer version of the source file; false when it holds a
    // line that cannot be read.
    bool TakeInNewerVersion(const QByteArray& bytes, const CFileStatus& status);

    CSource m_Source;
    QList<CMessageFilter> m_Entries;
    QHash<QString, int> m_FirstIndex; // each text's first entry
    QSet<QString> m_EnabledTexts;     // the texts with an enabled entry
};
