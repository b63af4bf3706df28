// SPDX-License-Identifier: MIT
#include "tests/support/StoreNodes.h"

CTidyMessage MessageShownAs(const QString& display)
{
    CTidyMessage message;
    message.Text = display;
    const qsizetype head = display.startsWith(u'[') ? display.indexOf(u"] ") : -1;
    const qsizetype comma = display.indexOf(u',');
    if (head > 0 && comma > 0 && comma < head) {
        message.Line = display.mid(1, comma - 1).toInt();
        message.Column = display.mid(comma + 1, head - comma - 1).toInt();
        message.Text = display.mid(head + 2);
    }
    return message;
}

CResultNode AddShownMessage(CResultsStore& store, CResultNode file, const QString& display, int kind)
{
    CFileResults results;
    results.Add(MessageShownAs(display), kind);
    store.AddFileResults(file, std::move(results));
    for (int row = store.ChildCount(file) - 1; row >= 0; --row) {
        if (store.NodeText(store.Child(file, row)) == display)
            return store.Child(file, row);
    }
    return {};
}

QStringList RowTexts(const CResultsStore& store, CResultNode node)
{
    QStringList texts;
    for (int row = 0; row < store.ChildCount(node); ++row)
        texts << store.NodeText(store.Child(node, row));
    return texts;
}
