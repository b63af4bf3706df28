// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <tidy/tidy.h>

// The text of a Tidy configuration file, kept byte for byte and read the way libtidy 5.6
// reads it, so that one option can be given a new value by rewriting its own entry while
// every other byte stays as it was.
//
// libtidy's syntax: an entry starts at the beginning of a line, and every following line
// that is empty or begins with a blank or a tab continues it. An entry that begins with
// '#' or '/' is a comment; any other entry names an option up to its first ':' (without
// regard to case) and its value follows. Of several entries for one option, the last one
// with a readable value wins. CR LF, CR and LF all end a line; blanks before the very first
// entry are skipped; control characters other than tab and escape are not seen at all.
// A UTF-8 byte-order mark is not skipped: libtidy takes it as part of the first name, so
// the option behind it is unknown to Tidy and stays an unknown line here.
class CConfigText
{
public:
    explicit CConfigText(QByteArray text = QByteArray());

    const QByteArray& Text() const { return m_Text; }

    // The value bytes of each entry for the option, first to last, each as written on its
    // entry's first line after the ':' and the blanks that follow it.
    QList<QByteArray> Values(TidyOptionId option) const;

    // Whether an entry names the option (with a value or without).
    bool Names(TidyOptionId option) const;
    // Every entry for an option that wanted holds for, in order, continuation lines and all,
    // each ending with a line end: a configuration of those options alone that libtidy reads
    // as it reads them in the whole text.
    QByteArray EntriesFor(bool (*wanted)(TidyOptionId option)) const;

    // True when an entry names an option that libtidy has no reader for ("doctype-mode",
    // "unknown!"): libtidy 5.6 crashes on loading such a line.
    bool HasUnreadableOption() const;
    // The text without those entries.
    QByteArray WithoutUnreadableOptions() const;

    // Gives the option this value: its last entry is rewritten from the value on (its
    // continuation lines included; name, ':' and line end are kept), or, when the text has
    // no entry for it, a line "name: value" is appended in the text's own line ends.
    void SetValue(TidyOptionId option, const QByteArray& value);
    // Appends a line for the option even when it has an entry already.
    void AppendValue(TidyOptionId option, const QByteArray& value);

private:
    struct Entry
    {
        qsizetype begin = 0;       // first byte of the entry
        qsizetype valueBegin = -1; // after the ':' and the blanks after it; -1 when no option
        qsizetype headEnd = 0;     // end of its first line, before the line end
        qsizetype contentEnd = 0;  // end of its last line, before that line's line end
        qsizetype end = 0;         // after that line end
        TidyOptionId option = N_TIDY_OPTIONS;
        bool unreadable = false;
    };

    void Parse();
    // Finds the option an entry's first line [begin, end) names, and where its value starts.
    void ReadName(Entry& entry, qsizetype begin, qsizetype end) const;
    const Entry* LastEntry(TidyOptionId option) const;
    QByteArray LineEnd() const;

    QByteArray m_Text;
    QList<Entry> m_Entries;
};
