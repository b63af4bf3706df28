// SPDX-License-Identifier: MIT
#include "engine/MessageCollector.h"

#include "engine/ReportParser.h"
#include "engine/TextPlaces.h"

namespace {

QStringList StringArguments(TidyMessage message)
{
    QStringList arguments;
    TidyIterator it = tidyGetMessageArguments(message);
    while (it) {
        TidyMessageArgument argument = tidyGetNextMessageArgument(message, &it);
        if (tidyGetArgType(message, &argument) != tidyFormatType_STRING)
            continue;
        const char* value = tidyGetArgValueString(message, &argument);
        arguments.append(QString::fromUtf8(value ? value : ""));
    }
    return arguments;
}

} // namespace

void CMessageCollector::Listen(TidyDoc doc)
{
    tidySetAppData(doc, this);
    tidySetMessageCallback(doc, &CMessageCollector::OnMessage);
}

Bool TIDY_CALL CMessageCollector::OnMessage(TidyMessage message)
{
    auto* self = static_cast<CMessageCollector*>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    if (level == TidyConfig)
        self->m_Configuration.append(QString::fromUtf8(tidyGetMessageOutput(message)));
    if (!self->m_Report)
        return no;
    self->m_Seen.push_back(
        {self->m_Report->size, level, self->KeyOf(tidyGetMessageKey(message)), StringArguments(message)});
    return yes;
}

QByteArray CMessageCollector::KeyOf(const char* key)
{
    auto it = m_Keys.constFind(key);
    if (it == m_Keys.constEnd())
        it = m_Keys.insert(key, QByteArray(key ? key : ""));
    return *it;
}

QList<CMessageRecord> CMessageCollector::Records(QByteArrayView text, int tabSize) const
{
    QList<CMessageRecord> records;
    if (!m_Report)
        return records;
    records.reserve(qsizetype(m_Seen.size()));
    const auto* report = reinterpret_cast<const char*>(m_Report->bp);
    for (size_t i = 0; i < m_Seen.size(); ++i) {
        const CSeen& seen = m_Seen[i];
        const uint end = i + 1 < m_Seen.size() ? m_Seen[i + 1].reportOffset : m_Report->size;
        // Not written (muted, hidden by Tidy's options), or about the configuration.
        if (end <= seen.reportOffset || seen.level == TidyConfig)
            continue;
        const QByteArrayView lines(report + seen.reportOffset, end - seen.reportOffset);
        CReportParser::ReadLines(lines, [&](CTidyMessage& message) {
            const int kind = seen.level == TidyAccess ? int(Kind::Warning) : MessageKind(message.Text);
            if (kind == Kind::None)
                return;
            CMessageRecord record;
            record.message = std::move(message);
            record.kind = kind;
            record.key = seen.key;
            record.arguments = seen.arguments;
            records.append(std::move(record));
        });
    }
    std::vector<CLineAndColumn> places;
    std::vector<qsizetype> placed;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].message.HasLocation()) {
            places.push_back({records[i].message.Line, records[i].message.Column});
            placed.push_back(i);
        }
    }
    const std::vector<CTextPlace> found = TextPlaces(text, places, tabSize);
    for (size_t i = 0; i < placed.size(); ++i) {
        CMessageRecord& record = records[placed[i]];
        record.start = found[i].start;
        record.end = found[i].end;
        record.charColumn = found[i].charColumn;
    }
    return records;
}
