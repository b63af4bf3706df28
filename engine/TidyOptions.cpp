// SPDX-License-Identifier: MIT
#include "engine/TidyOptions.h"

#include "engine/TidyDocument.h"

#include <QHash>
#include <climits>

namespace {

struct OptionTable
{
    QList<TidyOptionId> all;
    QHash<QByteArray, TidyOptions::Named> byLowerCase;
    QHash<int, QByteArray> names;
    QList<TidyOptionId> readOnly;
};

const OptionTable& Table()
{
    static const OptionTable table = [] {
        OptionTable t;
        CTidyDocument doc;
        TidyIterator it = tidyGetOptionList(doc.Get());
        while (it != nullptr) {
            const TidyOption option = tidyGetNextOption(doc.Get(), &it);
            const TidyOptionId id = tidyOptGetId(option);
            const QByteArray name = tidyOptGetName(option);
            t.all.append(id);
            t.names.insert(id, name);
            const bool readOnly = tidyOptIsReadOnly(option) == yes;
            t.byLowerCase.insert(name.toLower(), {id, readOnly});
            if (readOnly)
                t.readOnly.append(id);
        }
        // The loader finds the table's placeholder too, which has no reader either.
        t.byLowerCase.insert(QByteArrayLiteral("unknown!"), {TidyUnknownOption, true});
        return t;
    }();
    return table;
}

// libtidy's reader skips blanks before a value and takes a leading quote as a delimiter.
QByteArray QuotedIfNeeded(const QByteArray& value, bool always)
{
    const bool needed =
        !value.isEmpty() && (value[0] == ' ' || value[0] == '\t' || value[0] == '"' || value[0] == '\'');
    if (!always && !needed)
        return value;
    const char quote = value.contains('"') ? '\'' : '"';
    return quote + value + quote;
}

Bool TIDY_CALL DiscardReport(TidyDoc, TidyReportLevel, uint, uint, ctmbstr)
{
    return no;
}

} // namespace

const QList<TidyOptionId>& TidyOptions::All()
{
    return Table().all;
}

TidyOptions::Named TidyOptions::Find(const QByteArray& name)
{
    return Table().byLowerCase.value(name.toLower());
}

QByteArray TidyOptions::Name(TidyOptionId option)
{
    return Table().names.value(option);
}

bool TidyOptions::IsReadOnly(TidyOptionId option)
{
    return Table().readOnly.contains(option);
}

QByteArray TidyOptions::ValueText(TidyDoc doc, TidyOptionId option)
{
    const TidyOption handle = tidyGetOption(doc, option);
    if (handle == nullptr)
        return QByteArray();
    switch (tidyOptGetType(handle)) {
    case TidyBoolean:
        return tidyOptGetBool(doc, option) == yes ? QByteArrayLiteral("yes") : QByteArrayLiteral("no");
    case TidyInteger: {
        if (tidyOptGetPickList(handle) != nullptr) {
            if (const char* pick = tidyOptGetCurrPick(doc, option))
                return pick;
        }
        const ulong value = tidyOptGetInt(doc, option);
        // libtidy turns "wrap: 0" (no wrapping) into the largest int when it loads it.
        if (option == TidyWrapLen && value == ulong(INT_MAX))
            return QByteArrayLiteral("0");
        return QByteArray::number(qulonglong(value));
    }
    case TidyString: {
        const char* value = tidyOptGetValue(doc, option);
        QByteArray text(value != nullptr ? value : "");
        // Lists of names are read without quotes.
        if (tidyOptionIsList(handle) == yes)
            return text;
        // A public identifier is only told from the names of the choices by its quotes.
        const bool fpi =
            option == TidyDoctype && tidyOptGetInt(doc, TidyDoctypeMode) == ulong(TidyDoctypeUser);
        return QuotedIfNeeded(text, fpi);
    }
    }
    return QByteArray();
}

bool TidyOptions::SetFromText(TidyDoc doc, TidyOptionId option, const QByteArray& text)
{
    const QByteArray name = Name(option);
    if (name.isEmpty())
        return false;
    // libtidy takes an empty "css-prefix" here but not from a file, which would then
    // give back the default: a text with a default of its own is not emptied.
    if (text.isEmpty() && tidyOptGetType(tidyGetOption(doc, option)) == TidyString &&
        tidyOptGetDefault(tidyGetOption(doc, option)) != nullptr)
        return false;
    // The refusal is the caller's to tell; without a filter libtidy prints it on stderr.
    tidySetReportFilter(doc, DiscardReport);
    const bool taken = tidyOptParseValue(doc, name.constData(), text.constData()) == yes;
    tidySetReportFilter(doc, nullptr);
    return taken;
}
