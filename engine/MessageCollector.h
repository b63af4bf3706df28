// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TidyMessage.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringList>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>
#include <vector>

// Gathers what libtidy says in one run or one configuration load through its message
// callback, and turns it into records.
//
// Which messages the report holds is libtidy's decision (mute, show-warnings, show-errors,
// quiet...): each message is offered to the callback just before it is written, if at all, so
// the report's bytes between two callbacks are exactly the earlier message's lines. Those
// lines are read as the report always was, so that every text stays as it was shown, and the
// message's key, level and arguments go with them.
class CMessageCollector
{
public:
    // For a run whose report goes into report (not owned, attached to the document). Without
    // a report (a configuration load) nothing libtidy says is written anywhere, not even on
    // standard error; only the configuration messages are kept.
    explicit CMessageCollector(const TidyBuffer* report = nullptr) : m_Report(report) {}
    CMessageCollector(const CMessageCollector&) = delete;
    CMessageCollector& operator=(const CMessageCollector&) = delete;

    // Hears doc's messages from now on, through its callback and its application data. The
    // collector must outlive the document (it is declared before it): the document may be
    // abandoned half-way and is then never touched again.
    void Listen(TidyDoc doc);

    // The file messages of the report: every line the report parser keeps (accessibility
    // messages as warnings); configuration messages are left to ConfigurationMessages. Places
    // are found in text, the bytes Tidy read, with the run's tab size.
    QList<CMessageRecord> Records(QByteArrayView text, int tabSize) const;

    // The texts of libtidy's messages about the configuration ("Config: unknown option: x"),
    // written or not, in order.
    QStringList ConfigurationMessages() const { return m_Configuration; }

private:
    struct CSeen
    {
        uint reportOffset = 0; // the report's size when the message was offered
        TidyReportLevel level = TidyInfo;
        QByteArray key; // shared by every message of its key
        QStringList arguments;
    };

    static Bool TIDY_CALL OnMessage(TidyMessage message);
    QByteArray KeyOf(const char* key);

    const TidyBuffer* m_Report;
    std::vector<CSeen> m_Seen;
    QStringList m_Configuration;
    // libtidy's keys are static texts: each is copied once, not once a message.
    QHash<const char*, QByteArray> m_Keys;
};
