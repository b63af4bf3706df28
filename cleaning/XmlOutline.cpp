// SPDX-License-Identifier: MIT
// The outline of an XML document through libxml2's streaming reader: nothing of the document
// is held but the element names open at the moment, whatever its size.
#include "cleaning/PageOutline.h"

#include <QElapsedTimer>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <limits>
#include <memory>
#include <mutex>

namespace {

struct CReaderFree
{
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

// The first error the reader met; only a fatal one (the document is not well-formed) ends
// the reading.
struct CReadError
{
    QString text;
    bool fatal = false;
};

void NoteError(void* context, xmlErrorPtr error)
{
    auto& noted = *static_cast<CReadError*>(context);
    if (!error || error->level < XML_ERR_ERROR || noted.fatal)
        return;
    noted.fatal = error->level == XML_ERR_FATAL;
    if (noted.text.isEmpty() || noted.fatal)
        noted.text = QStringLiteral("line %1: %2")
                         .arg(error->line)
                         .arg(QString::fromUtf8(error->message ? error->message : "").trimmed());
}

QByteArray Name(xmlTextReaderPtr reader)
{
    const xmlChar* name = xmlTextReaderConstName(reader);
    return name ? QByteArray(reinterpret_cast<const char*>(name)) : QByteArray();
}

class COutlineReader
{
public:
    explicit COutlineReader(CPageOutline& outline) : m_Outline(outline) {}

    // One node of the reader's walk.
    void Take(xmlTextReaderPtr reader)
    {
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_ELEMENT:
            TakeElement(reader);
            break;
        case XML_READER_TYPE_END_ELEMENT:
            if (!m_Open.empty()) {
                if (!m_Open.back())
                    ++m_Outline.elements[Name(reader)].empty;
                m_Open.pop_back();
            }
            m_PendingSpace = true;
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
            TakeText(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
            break;
        case XML_READER_TYPE_ENTITY_REFERENCE: // not expanded: the reference itself stands as text
            TakeText(QByteArray('&' + Name(reader) + ';').constData());
            break;
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
            m_PendingSpace = true;
            break;
        default:
            break;
        }
    }

private:
    void TakeElement(xmlTextReaderPtr reader)
    {
        const QByteArray name = Name(reader);
        if (!m_Open.empty())
            m_Open.back() = true;
        CPageOutline::CElementCount& count = m_Outline.elements[name];
        ++count.all;
        const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
        while (xmlTextReaderMoveToNextAttribute(reader) == 1)
            ++m_Outline.attributes[CPageOutline::AttributeKey(name, Name(reader))];
        xmlTextReaderMoveToElement(reader);
        if (empty)
            ++count.empty; // no end element follows
        else
            m_Open.push_back(false);
        m_PendingSpace = true;
    }

    void TakeText(const char* text)
    {
        if (!text)
            return;
        const qsizetype length = qsizetype(std::strlen(text));
        if (!m_Open.empty() && PageOutlineDetail::HoldsText(text, length))
            m_Open.back() = true;
        PageOutlineDetail::AppendText(m_Outline, text, length, m_PendingSpace);
    }

    CPageOutline& m_Outline;
    std::vector<bool> m_Open; // per open element: whether anything is inside it yet
    bool m_PendingSpace = false;
};

} // namespace

CPageOutline OutlineOfXml(QByteArrayView page)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    CPageOutline outline;
    if (page.size() > std::numeric_limits<int>::max()) {
        outline.failure = QStringLiteral("it is larger than the XML reader takes (2 GiB)");
        return outline;
    }
    // No network, no external entities or DTDs, no entity expansion: the reader takes the
    // text as it stands.
    std::unique_ptr<xmlTextReader, CReaderFree> reader(
        xmlReaderForMemory(page.data(), int(page.size()), nullptr, nullptr, XML_PARSE_NONET));
    if (!reader) {
        outline.failure = QStringLiteral("the XML reader could not start");
        return outline;
    }
    CReadError error;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), &NoteError, &error);
    COutlineReader take(outline);
    QElapsedTimer clock;
    clock.start();
    const qint64 timeLimit = ParseTimeLimitMs(page.size());
    int status = 0;
    for (quint32 nodes = 1; (status = xmlTextReaderRead(reader.get())) == 1; ++nodes) {
        take.Take(reader.get());
        if ((nodes & 1023) == 0 && clock.elapsed() > timeLimit) {
            outline.failure = PageOutlineDetail::TookTooLong(timeLimit);
            return outline;
        }
    }
    if (status != 0 || error.fatal)
        outline.failure = error.text.isEmpty() ? QStringLiteral("the XML reader stopped") : error.text;
    return outline;
}
