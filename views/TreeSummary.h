#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class CResultsTree;
class QTreeWidgetItem;

// The tree's figures for the window's status line: files by state and messages by kind.
struct CTreeCounts
{
    int files = 0;
    int filesWithErrors = 0;
    int filesWithWarnings = 0;
    int filesWithNotes = 0;
    int cleanFiles = 0;
    int untidiedFiles = 0;
    int errors = 0;
    int warnings = 0;
    int notes = 0;

    static CTreeCounts Of(const CResultsTree& tree);
    QString Text() const;
};

// Recounts when the tree changes, once the event loop runs again (a Tidy All of thousands
// of files counts once, at its end), and tells the new text.
class CTreeSummary : public QObject
{
    Q_OBJECT
public:
    explicit CTreeSummary(CResultsTree& tree);
    // Recounts at once.
    void Refresh();

signals:
    void changed(const QString& text);

private:
    void Schedule();

    CResultsTree& m_Tree;
    bool m_Pending = false;
    QElapsedTimer m_LastRefresh; // when the last count began
    qint64 m_LastCostMs = 0;     // and how long it took
};

// The message node after (or before) `from` in the tree's order, wrapping round; from may
// be any node or none. Null when the tree holds no message.
QTreeWidgetItem* NeighbourMessage(const CResultsTree& tree, QTreeWidgetItem* from, bool forward);
// True when some file of the tree has a message (or the error node of a file not read).
bool HasMessages(const CResultsTree& tree);
