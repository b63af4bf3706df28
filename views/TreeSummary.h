// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsObserver.h"

#include <QObject>
#include <QString>

class CResultsStore;

// Tells the window's status line the store's figures (files by state, messages by kind) when
// they change, once the event loop runs again: a Tidy All of thousands of files changes them
// with every file, and the line is set once per turn.
class CTreeSummary : public QObject, private IResultsObserver
{
    Q_OBJECT
public:
    CTreeSummary(CResultsStore& store, QObject* parent);
    ~CTreeSummary() override;
    // Tells them at once.
    void Refresh();

signals:
    void changed(const QString& text);

private:
    void CountsChanged() override;
    void Reset() override { CountsChanged(); }

    CResultsStore& m_Store;
    bool m_Pending = false;
};

// The message row after (or before) `from` in the tree's order, wrapping round; from may be
// any node or none. Null when the tree shows no message.
CResultNode NeighbourMessage(const CResultsStore& store, CResultNode from, bool forward);
// True when some file shows a message (or the error node of a file not read).
bool HasMessages(const CResultsStore& store);
