// SPDX-License-Identifier: MIT
#pragma once

#include "results/ErrorSummary.h"
#include "results/FileResults.h"
#include "results/ResultCounts.h"
#include "results/ResultsObserver.h"
#include "results/TextPool.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

class CFilterList;
struct CPathParts;

// What the window knows of its files and of what Tidy said: the tree of drives, folders and
// files (in the order of names, core/Collation.h), and under each file every message of its
// last check as a small record, the hidden ones too. Which messages are shown follows the
// filter list at once; a file's state, the counts and the error summary follow the shown
// messages, each kept up to date as they change rather than counted again. Views read it and
// hear of every change (IResultsObserver); it has no widget of its own.
class CResultsStore
{
public:
    CResultsStore();
    ~CResultsStore();
    CResultsStore(const CResultsStore&) = delete;
    CResultsStore& operator=(const CResultsStore&) = delete;

    void AddObserver(IResultsObserver* observer);
    void RemoveObserver(IResultsObserver* observer);

    // ---- Files and folders
    // Finds or makes the drive, folder and file nodes of a path; the file node, null when the
    // path names no file. A file added again keeps its messages and state.
    CResultNode AddFilePath(const QString& path);
    // AddFilePath for each; the paths of one folder that follow each other share its lookup.
    void AddFilePaths(const QStringList& paths, QList<CResultNode>& files);
    // A folder that could not be read: one error node under its node, replacing any it had.
    CResultNode AddFolderErrorNode(const QString& folderPath, const QString& text);
    void ClearFolderErrors(const QString& folderPath);
    // The first row of parent (null: the root) with exactly this text.
    CResultNode FindChild(CResultNode parent, QStringView text) const;
    // Directory nodes by key: drive text, separator, directory below the drive with a
    // trailing separator. Emptied whenever a file or folder leaves.
    const QHash<QString, NodeId>& DirectoryIndex() const { return m_DirectoryIndex; }

    // ---- Reading the tree
    int GetNodeKind(CResultNode node) const; // 0 for none or a node that is gone
    // A node's name, or a message's display form "[%03d,%03d] text".
    QString NodeText(CResultNode node) const;
    QString Label(CResultNode node) const; // as shown: names that are not UTF-8 readable, "/"
    QString GetNodePath(CResultNode node) const;
    // 0 none, 2 clean, 3 info, 4 warning, 5 error; a message's is its kind.
    int GetNodeState(CResultNode node) const;
    bool IsErrorNode(CResultNode node) const; // a file's or folder's error, no Tidy message
    CResultNode Parent(CResultNode node) const;
    int ChildCount(CResultNode node) const; // the shown rows below it
    CResultNode Child(CResultNode node, int row) const;
    int RowOf(CResultNode node) const; // among its parent's shown rows; -1 when not shown
    int TopLevelCount() const { return ChildCount({}); }
    // The message a row stands for; null for anything else.
    const CStoredMessage* Message(CResultNode node) const;
    const QString& TextOf(const CStoredMessage& message) const { return m_Texts.Text(message.text); }
    QByteArray KeyOf(const CStoredMessage& message) const; // libtidy's key; empty when none
    // The keys' and arguments' texts: a message's key is the text of id key - 1.
    const CTextPool& Names() const { return m_Names; }
    QStringList ArgumentsOf(const CStoredMessage& message) const;
    // Line, Column and Text of a message row.
    CTidyMessage MessageOf(CResultNode node) const;
    // Every message of a file, shown or hidden, in the tree's order (messages of others are empty).
    const std::vector<CStoredMessage>& MessagesOf(CResultNode file) const;
    bool IsShown(const CStoredMessage& message) const;

    int CountFiles() const { return m_Counts.files; }
    // Depth first, in the tree's order; with paths, each one's GetNodePath too, made as the
    // walk goes (a folder's path once for all its files).
    QList<CResultNode> FileNodesInOrder(QStringList* paths = nullptr) const;
    int NodeCount() const; // every shown row

    // The digest of the text a file's messages were found in (TextDigest); empty when none.
    QByteArray CheckedDigest(CResultNode file) const;
    void SetCheckedDigest(CResultNode file, const QByteArray& digest);

    // A file is stale when its text on disk is no longer the one its messages were found
    // in; its messages stay until it is checked again, which makes it fresh. Its origin
    // (FileOrigin) says where its messages came from; a check makes it Checked.
    bool IsStale(CResultNode file) const;
    void SetStale(CResultNode file, bool stale);
    int Origin(CResultNode file) const;
    void SetOrigin(CResultNode file, int origin);
    QList<CResultNode> StaleFiles() const; // in the tree's order
    int CountStale() const { return int(m_Stale.size()); }

    // ---- Results of a check
    // The file's messages become these, in the tree's order; its state follows. The store
    // takes the messages over; the rest of results stays with the caller.
    void SetFileResults(CResultNode file, CFileResults& results);
    void SetFileResults(CResultNode file, CFileResults&& results) { SetFileResults(file, results); }
    // The messages join those the file has, each at its place in the tree's order.
    void AddFileResults(CResultNode file, CFileResults results);
    void SetFileError(CResultNode file, const QString& text);
    // No messages, state 0: as before its first check.
    void ClearFileNode(CResultNode file);

    // ---- Maintenance
    // removing is told of each file just before it goes.
    void DropFilesInStates(std::initializer_list<int> states,
                           const std::function<void(CResultNode)>& removing);
    void ClearFileList();                  // every node goes, the index is emptied
    bool DeleteFileNode(CResultNode file); // false when not a file
    // A drive or folder with every file below it; removing as for DropFilesInStates.
    int DeleteFolderNode(CResultNode folder, const std::function<void(CResultNode)>& removing);
    bool DeleteMessageNode(CResultNode message); // false when not a message
    // Deletes every shown message of exactly this text (Ignore All) and returns the first
    // message left, in the tree's order, whose text equals it but for case.
    CResultNode IgnoreText(const QString& text);

    // ---- Filters
    // Messages whose text an enabled entry holds are hidden while use is on. Called on every
    // change of the list or of its use; only the files that hold a text whose state changed
    // are touched.
    void SetFilters(const CFilterList& filters, bool use);

    // ---- The HTML profile
    // The messages it allows (MessageFlag::Profile) are hidden while it is on, as they are from
    // the start; shown again when it is turned off, they join the summary.
    void SetUseProfile(bool use);
    bool UseProfile() const { return m_UseProfile; }

    // ---- The error summary and the counts
    // Tidy All empties the summary and puts its header in; runs add the texts of the messages
    // they show, and so do messages a filter no longer hides.
    CErrorSummary& Summary() { return m_Summary; }
    const CErrorSummary& Summary() const { return m_Summary; }
    // Messages shown and files showing them, per summary group (texts equal but for case).
    int GroupMessages(uint32_t group) const { return m_GroupMessages[group]; }
    int GroupFiles(uint32_t group) const { return m_GroupFiles[group]; }
    // Messages the HTML profile allows and files holding them, per summary group, whether it
    // is on or not (deleted ones not counted); while it is on, the summary lists these groups.
    int LeftOutMessages(uint32_t group) const { return m_LeftOutMessages[group]; }
    int LeftOutFiles(uint32_t group) const { return m_LeftOutFiles[group]; }
    const CResultCounts& Counts() const { return m_Counts; }
    const CTextPool& Texts() const { return m_Texts; }

    // The summary lists the text as a run that met it would.
    void IncludeText(const QString& text, int kind);
    // The summary lists the texts of the shown messages of these files, in their order (the
    // files a cancelled Tidy All did not reach keep their messages).
    void IncludeInSummary(const QList<CResultNode>& files);

    // Approximate bytes held for the messages (records, row lists, texts).
    qint64 MessageBytes() const;

private:
    struct CFile;
    struct CNode;

    CNode* NodeOf(NodeId id) const;
    CFile* FileOf(CResultNode node) const;
    template <class Act> void Notify(Act act) const
    {
        for (IResultsObserver* observer : m_Observers)
            act(*observer);
    }

    // Placing paths.
    NodeId FindDrive(const QString& drive, QChar separator) const;
    NodeId FindOrAddDrive(const QString& drive, QChar separator);
    NodeId FindChildOfKind(NodeId parent, const QString& text, int kind) const;
    NodeId FindOrAddChildOfKind(NodeId parent, const QString& text, int kind);
    NodeId InsertSorted(NodeId parent, const QString& text, int kind);
    int ChildBound(NodeId parent, QStringView text, bool afterEqual) const;
    NodeId AddFolderOf(const CPathParts& parts);
    NodeId AddDirectoryPath(NodeId drive, const QString& directory);
    NodeId FolderNode(const QString& folderPath, bool add);
    QChar PathSeparator(NodeId node) const;
    bool AddsNoSeparator(NodeId ancestor, NodeId child) const;
    int NodeRow(NodeId id) const;

    // Removing nodes: removing is told of each file below the node (or the file itself).
    void RemoveNode(NodeId id, bool notify, const std::function<void(CResultNode)>& removing = {});
    void Release(NodeId id, const std::function<void(CResultNode)>& removing);

    // Messages.
    uint32_t Intern(const QString& text);
    void NoteFileMarks(NodeId id, CFile& file, bool stale, int origin);
    // The messages of results with their texts in the pool, in the tree's order.
    void TakeResults(CFileResults& results, std::vector<CStoredMessage>& into);
    void ReplaceMessages(NodeId id, CFile& file, std::vector<CStoredMessage> messages);
    // The rows shown after `change` (of the file's flags; the filters' change is made before).
    void Reshow(NodeId id, CFile& file, bool notify, const std::function<void()>& change = {});
    std::vector<uint32_t> ShownOf(const std::vector<CStoredMessage>& messages) const;
    void RemoveRowsNotIn(NodeId id, CFile& file, const std::vector<uint32_t>& shown);
    void InsertRowsOf(NodeId id, CFile& file, const std::vector<uint32_t>& shown);
    void Count(const CFile& file, int sign);
    // The summary's section of the profile follows the groups whose count began or ended.
    void SettleLeftOut();
    void TellCounts(); // SettleLeftOut, then the observers hear of the counts
    int StateOf(const CFile& file) const;
    // The summary lists the shown ones' texts, in `order` (indexes of messages) when it has them all.
    void IncludeShown(const std::vector<CStoredMessage>& messages, const std::vector<uint32_t>& order);
    template <class Change> void ChangeManyFiles(Change change);

    std::vector<std::unique_ptr<CNode>> m_Nodes; // by id; 0 is the root, gone nodes are null
    QHash<QString, NodeId> m_DirectoryIndex;
    std::vector<IResultsObserver*> m_Observers;

    CTextPool m_Texts;
    CTextPool m_Names;                    // message keys and arguments
    std::unordered_set<NodeId> m_Stale;   // few in a long list, found without walking it
    std::vector<uint8_t> m_Filtered;      // per text: hidden by the filters now
    std::vector<int> m_GroupMessages;     // per summary group
    std::vector<int> m_GroupFiles;        // per summary group
    std::vector<uint32_t> m_GroupStamp;   // per summary group: the last count that met it
    std::vector<int> m_LeftOutMessages;   // per summary group
    std::vector<int> m_LeftOutFiles;      // per summary group
    std::vector<uint32_t> m_LeftOutStamp; // per summary group, as m_GroupStamp
    struct CLeftOutChange
    {
        uint32_t text = 0;
        int kind = 0;
    };
    std::vector<CLeftOutChange> m_LeftOutChanges; // groups whose count began or ended, till settled
    uint32_t m_Stamp = 0;
    std::unique_ptr<CFilterList> m_Filters;
    bool m_UseFilters = false;
    bool m_UseProfile = true;

    CErrorSummary m_Summary;
    CResultCounts m_Counts;
};
