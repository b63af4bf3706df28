#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class QDataStream;

// Comments in a page that silence messages, as linters offer:
//
//     <!-- quillmark-disable PROPRIETARY_ATTRIBUTE -->              for the whole file
//     <!-- quillmark-disable-next-line MISSING_ATTRIBUTE, TRIM_EMPTY_ELEMENT -->
//                                                                   for the line after it
//
// Keys are libtidy's message keys (as the JSON report and SARIF name them), separated by spaces
// or commas, in any case; a comment that names none silences every message of libtidy's there.
// Messages of Quillmark's own (such as a text read only in part) are never silenced. A message
// without a line is silenced only for the whole file. The comments are found wherever "<!--"
// starts one, also in XML.
class CInlineDirectives
{
public:
    static CInlineDirectives Find(QByteArrayView text);

    // Whether the comments silence a message of this key on this line (from 1; 0: none).
    bool Silences(QByteArrayView key, int line) const;
    bool IsEmpty() const { return m_Directives.isEmpty(); }

    friend QDataStream& operator<<(QDataStream& out, const CInlineDirectives& directives);
    friend QDataStream& operator>>(QDataStream& in, CInlineDirectives& directives);
    friend bool operator==(const CInlineDirectives&, const CInlineDirectives&) = default;

private:
    struct CDirective
    {
        qint32 line = 0;        // the line it is for; 0: the whole file
        QList<QByteArray> keys; // upper case; empty: every key
        friend bool operator==(const CDirective&, const CDirective&) = default;
    };
    QList<CDirective> m_Directives;
};
