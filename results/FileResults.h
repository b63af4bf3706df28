// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TidyMessage.h"

#include <QByteArray>
#include <QStringList>

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

struct CFileReport;

// Between the arguments of a message as CStoredMessage::arguments holds them joined.
inline constexpr QChar kArgumentSeparator = QChar(0x1f);

// One message as the results store holds it: a few numbers, its text by id. The store keeps
// hundreds of thousands of them; the display form "[%03d,%03d] text" is made only to be shown.
struct CStoredMessage
{
    static constexpr uint32_t kNoByte = 0xffffffffU;

    int32_t line = 0;       // from 1; 0 = no location
    int32_t column = 0;     // from 1, tabs expanded as Tidy counts; 0 = none
    int32_t charColumn = 0; // from 1, a tab one character, as editors count; 0 = none
    uint32_t text = 0;      // id in the store's text pool (in CFileResults: in its own list)
    uint32_t key = 0;       // libtidy's message key, an id in the same way; 0: none
    uint32_t arguments = 0; // its arguments joined, an id in the same way; 0: none
    // The bytes [start, end) of the text checked that show source marks (kNoByte: not known).
    uint32_t start = kNoByte;
    uint32_t end = kNoByte;
    uint8_t kind = 0;  // Kind::Info, Warning or Error
    uint8_t flags = 0; // MessageFlag

    bool HasLocation() const { return line != 0 || column != 0; }
    bool HasRange() const { return start != kNoByte; }
};

namespace MessageFlag {
enum : uint8_t
{
    ErrorNode = 1,   // why the file could not be read or checked: no Tidy message
    Deleted = 2,     // Delete Message, Ignore All: gone until the file's next run
    HiddenByRun = 4, // hidden by a rule of the run itself (not the filter list)
    Profile = 8,     // allowed by the HTML profile: hidden while the store's profile is on
};
}

// The messages of one check of one file, gathered away from the store (on any thread) and
// handed to it whole. Finish() puts them in the tree's order; doing that where the reports
// are read keeps the sorting off the window's thread.
class CFileResults
{
public:
    // Not after Finish().
    void Add(const CTidyMessage& message, int kind);
    // A record of a run: its place, key, arguments and byte range too; hidden by the run's own
    // rules when hiddenByRun.
    void Add(const CMessageRecord& record, bool hiddenByRun = false);
    // Adds a MessageFlag to the message added last.
    void MarkLast(uint8_t flag) { m_Messages.back().flags |= flag; }
    // The file could not be read or checked: its one error node, with this text.
    void SetError(const QString& text);
    // Sorts the messages as the tree shows them: by their display form in the order of names,
    // equal ones in the order they came. Called by the store when not called before.
    void Finish();

    bool IsError() const { return m_Error; }
    qsizetype Size() const { return qsizetype(m_Messages.size()); }
    const std::vector<CStoredMessage>& Messages() const { return m_Messages; } // texts: TextAt
    const QString& TextAt(uint32_t local) const { return m_Texts[local]; }
    uint32_t TextCount() const { return uint32_t(m_Texts.size()); }
    // The indexes of Messages() in the order they were reported.
    const std::vector<uint32_t>& ReportOrder() const { return m_ReportOrder; }
    bool IsFinished() const { return m_Finished; }

private:
    friend class CResultsStore; // takes the messages over
    uint32_t LocalText(const QString& text);

    std::vector<CStoredMessage> m_Messages;
    std::vector<QString> m_Texts;
    QHash<QString, uint32_t> m_TextIds;
    std::vector<uint32_t> m_ReportOrder;
    bool m_Error = false;
    bool m_Finished = false;
};

// The results a check report gives a file: its messages, or its error node.
CFileResults FileResultsOf(const CFileReport& report);

// The order of names over two messages' display forms, without making them.
int CompareDisplayed(const CStoredMessage& a, const QString& aText, const CStoredMessage& b,
                     const QString& bText);
