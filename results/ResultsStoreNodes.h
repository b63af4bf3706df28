#pragma once

// The results store's own parts of a node and a file, for its sources alone.
#include "results/ResultsStore.h"

// A file's part of the store: its messages in the tree's order, hidden ones too, and the
// rows shown of them.
struct CResultsStore::CFile
{
    std::vector<CStoredMessage> messages;
    std::vector<uint32_t> shown; // indexes of messages, ascending
    QByteArray checked;          // TextDigest of the text the messages were found in
    int state = 0;
    bool checkedOnce = false; // 0 before its first check, else what its messages say
    bool stale = false;
    uint8_t origin = FileOrigin::Checked;
};

struct CResultsStore::CNode
{
    QString text;
    QString label; // null: the text is the label
    NodeId parent = 0;
    int kind = 0;
    QChar separator;         // drives: the separator of their paths' form
    mutable int rowHint = 0; // its row among its siblings, when nothing moved it since
    std::vector<NodeId> children;
    std::unique_ptr<CFile> file;
};
