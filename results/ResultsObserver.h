// SPDX-License-Identifier: MIT
#pragma once

#include <QHashFunctions>
#include <cstdint>

// Ids of the results store: a node is a drive, folder, file or a folder's error (0: the root,
// or none); a message is one of its file's messages.
using NodeId = uint32_t;

namespace NodeKind {
enum : int
{
    Drive = 1,
    Directory = 2,
    File = 3,
    Message = 4 // a message of a file, a file's error node or a folder's error
};
}

// One row of the results tree: a node, or (message != 0) the message at index message - 1 of
// the file `node`. Message indexes stay valid until the file's messages are replaced.
// Where a file's messages came from, and whether the file changed on disk since.
namespace FileOrigin {
enum : uint8_t
{
    Checked = 0, // a check in this window
    LastRun = 1, // remembered from the window's last run
    Report = 2,  // a report the person opened
};
}

struct CResultNode
{
    NodeId node = 0;
    uint32_t message = 0;

    bool IsNull() const { return node == 0; }
    explicit operator bool() const { return node != 0; }
    bool IsMessage() const { return message != 0; }
    uint32_t MessageIndex() const { return message - 1; }
    static CResultNode OfMessage(NodeId file, uint32_t index) { return {file, index + 1}; }
    friend bool operator==(const CResultNode&, const CResultNode&) = default;
};

inline size_t qHash(CResultNode node, size_t seed = 0)
{
    return qHashMulti(seed, node.node, node.message);
}

// Told of every change of the store, before and after, as an item model tells its views.
// Rows are the shown rows: a container's children, a file's messages that are not hidden.
// A change of many files' rows at once comes as one layout change.
class IResultsObserver
{
public:
    virtual ~IResultsObserver() = default;
    virtual void RowsAboutToBeInserted(NodeId, int, int) {}
    virtual void RowsInserted() {}
    virtual void RowsAboutToBeRemoved(NodeId, int, int) {}
    virtual void RowsRemoved() {}
    // The rows first to last of parent stand for other messages now (the file's new check
    // gave as many): the same rows, changed.
    virtual void RowsChanged(NodeId, int, int) {}
    virtual void NodeChanged(NodeId) {} // its state or its text
    virtual void LayoutAboutToChange() {}
    virtual void LayoutChanged() {}
    virtual void AboutToReset() {}
    virtual void Reset() {}
    // The error summary's rows: first to last inserted or removed, one changed (its text and
    // image), or all of them anew.
    virtual void SummaryAboutToInsert(int, int) {}
    virtual void SummaryInserted() {}
    virtual void SummaryAboutToRemove(int, int) {}
    virtual void SummaryRemoved() {}
    virtual void SummaryRowChanged(int) {}
    virtual void SummaryAboutToReset() {}
    virtual void SummaryReset() {}
    // Any count: of files by state, messages by kind, or the summary's per text.
    virtual void CountsChanged() {}
    // Whether a file is stale, or where its messages came from, changed: its row and the
    // rows of its messages show it.
    virtual void FileMarksChanged(NodeId) {}
};
