#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <functional>

namespace NodeKind {
enum : int
{
    Drive = 1,
    Directory = 2,
    File = 3,
    Message = 4
};
}

// Item data roles of a node besides its displayed text.
enum NodeDataRole : int
{
    NodeKindRole = Qt::UserRole, // NodeKind; 0 before a node is given one
    NodeTextRole,                // the text paths are rebuilt from (may differ from the label)
    NodeStateRole,               // state image index: 0 none, 2 clean, 3 info, 4 warning, 5 error
    NodeSeparatorRole,           // drive nodes only: the separator of their paths' form
    NodeImageRole,               // normal image index
    NodeSelectedImageRole,       // selected image index
    NodeCheckedTextRole,         // file nodes: TextDigest of the text their messages were found in
    NodeErrorRole,               // message nodes: true on a file's error node, which is no Tidy message
};

// The tree of drives, directories, files and their messages. It is the list of files too:
// a file's path is rebuilt from the texts of its node and its ancestors.
class CResultsTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CResultsTree(QWidget* parent = nullptr);

    QTreeWidgetItem* AddFilePath(const QString& path); // returns the file node
    // AddFilePath for each; the paths of one folder that follow each other share its lookup.
    // The file nodes are appended to `nodes`.
    void AddFilePaths(const QStringList& paths, QList<QTreeWidgetItem*>& nodes);
    QTreeWidgetItem* AddDirectoryPath(QTreeWidgetItem* driveNode, const QString& directory);
    QString GetNodePath(const QTreeWidgetItem* node) const;
    int GetNodeKind(const QTreeWidgetItem* node) const; // 0 for nullptr
    QString NodeText(const QTreeWidgetItem* node) const;
    // nullptr = root. Siblings are kept sorted by this class: add nodes only through it.
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const QString& text) const;
    QTreeWidgetItem* FindOrAddChild(QTreeWidgetItem* parent, const QString& text);

    void ClearFileNode(QTreeWidgetItem* fileNode);
    void SetNodeState(QTreeWidgetItem* node, int index);
    void RaiseNodeState(QTreeWidgetItem* node, int index);
    int GetNodeState(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* AddMessageNode(QTreeWidgetItem* fileNode, const QString& displayText, int kind);
    struct NewMessage
    {
        QString displayText;
        int kind = 0;
    };
    // What AddMessageNode for each message in turn does, in one step where the file has none.
    void AddMessageNodes(QTreeWidgetItem* fileNode, const QList<NewMessage>& messages);
    // A file's error node (why it could not be read or checked): a message node with state 5,
    // marked so, since the error summary lists Tidy's messages only.
    QTreeWidgetItem* AddErrorNode(QTreeWidgetItem* fileNode, const QString& text);
    QTreeWidgetItem* AddErrorNode(QTreeWidgetItem* fileNode, int errorCode); // text ErrorText(code)
    static bool IsErrorNode(const QTreeWidgetItem* node);
    // A folder that could not be read: its node, with one error node under it that replaces
    // any it had. A folder read again removes its error node. Paths in the POSIX form.
    QTreeWidgetItem* AddFolderErrorNode(const QString& folderPath, int errorCode);
    void ClearFolderErrors(const QString& folderPath);

    int CountFiles() const;                           // file nodes of the whole tree
    QList<QTreeWidgetItem*> FileNodesInOrder() const; // depth first, display order
    int NodeCount() const;
    // Directory nodes by key: drive text, separator, directory below the drive with a
    // trailing separator.
    const QHash<QString, QTreeWidgetItem*>& DirectoryIndex() const { return m_DirectoryIndex; }

    // Maintenance; aboutToDelete is called for every file node just before it is deleted.
    void ExpandAll();
    // Opens the folders above each of the nodes; the column is measured once, after all.
    void ExpandFoldersOf(const QList<QTreeWidgetItem*>& nodes);
    void ExpandErrors();
    void CollapseErrors();
    void DropCleanedFiles(const std::function<void(QTreeWidgetItem*)>& aboutToDelete);
    // Drops the file nodes whose state is one of states.
    void DropFilesInStates(std::initializer_list<int> states,
                           const std::function<void(QTreeWidgetItem*)>& aboutToDelete);
    void ClearFileList();                          // deletes every node, empties the index
    bool DeleteFileNode(QTreeWidgetItem* node);    // false when not a file node; empties the index
    bool DeleteMessageNode(QTreeWidgetItem* node); // false when not a message; recomputes the state
    // Deletes every message node for which `doomed` is true, in one step per file, and
    // recomputes the state of each file that lost one. Files are visited in display order,
    // their messages in order; the tree ends as deleting the nodes one by one leaves it.
    void DeleteMessages(const std::function<bool(QTreeWidgetItem*)>& doomed);

    // While held (CColumnFitHold), the column keeps its width; the last release fits it to
    // its contents once.
    void HoldColumnFit();
    void ReleaseColumnFit();

    // While files are added or tidied: drops are not taken (the window is busy), and the
    // column's fitting is held (CColumnFitHold) until the end, since measuring a thousand
    // rows after every file would take most of the window's time.
    void SetBusy(bool busy);

signals:
    // The local paths dropped, exact; `refused` names those that cannot be carried exactly.
    void pathsDropped(const QStringList& paths, const QStringList& refused);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    QTreeWidgetItem* FindDrive(const QString& drive, QChar separator) const;
    QTreeWidgetItem* FindOrAddDrive(const QString& drive, QChar separator);
    QTreeWidgetItem* FindChildOfKind(QTreeWidgetItem* parent, const QString& text, int kind) const;
    // The node of a folder's files; null when it is not in the tree and `add` is false.
    QTreeWidgetItem* FolderNode(const QString& folderPath, bool add);
    QTreeWidgetItem* AddFolderOf(const struct CPathParts& parts); // the directory node a file goes under
    QTreeWidgetItem* FindOrAddChildOfKind(QTreeWidgetItem* parent, const QString& text, int kind);
    QTreeWidgetItem* InsertSorted(QTreeWidgetItem* parent, const QString& text, int kind);
    // The index of the first child after the texts before `text`, or also after those equal to it.
    int ChildBound(const QTreeWidgetItem* parent, const QString& text, bool afterEqual) const;
    QTreeWidgetItem* LookUpDirectory(const QString& key) const;
    void RecomputeFileState(QTreeWidgetItem* fileNode);
    void DeleteMessagesOf(QTreeWidgetItem* fileNode, const std::function<bool(QTreeWidgetItem*)>& doomed);
    QTreeWidgetItem* CurrentAfterDeleting(QTreeWidgetItem* fileNode, int currentRow,
                                          const QList<bool>& gone) const;
    QIcon NodeIcon(int image, int selectedImage);
    void SetNodeKind(QTreeWidgetItem* node, int kind); // only on nodes this class made
    QChar PathSeparator(const QTreeWidgetItem* node) const;
    bool AddsNoSeparator(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* child) const;
    // Visits drive, directory and file nodes, parents first; a file node may be deleted by `act`.
    void Walk(QTreeWidgetItem* parent, const std::function<void(QTreeWidgetItem*)>& act);

    QHash<QString, QTreeWidgetItem*> m_DirectoryIndex;
    QHash<int, QIcon> m_NodeIcons; // one shared icon per image pair
    bool m_Busy = false;
    int m_ColumnFitHolds = 0;
};

// Holds the results tree's column fitting for a change of many nodes, such as a run over
// every file.
class CColumnFitHold
{
public:
    explicit CColumnFitHold(CResultsTree& tree) : m_Tree(tree) { m_Tree.HoldColumnFit(); }
    ~CColumnFitHold() { m_Tree.ReleaseColumnFit(); }
    CColumnFitHold(const CColumnFitHold&) = delete;
    CColumnFitHold& operator=(const CColumnFitHold&) = delete;

private:
    CResultsTree& m_Tree;
};
