#pragma once

#include "engine/CheckRunner.h"
#include "engine/FileReport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <deque>
#include <memory>

class CErrorSummaryCombo;
class CResultsTree;
class QTreeWidgetItem;

// Shows what a check said of a file in the tree and the error summary: its old messages
// go, the kept ones come in report order, the state follows; a file that could not be
// checked gets its error node and adds nothing to the summary.
void ShowFileReport(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                    const CFileReport& report);

// The flow of Tidy All and Tidy this file: the files go to the check runner's workers, the
// results come back in the tree's order and are shown in short slices, so that the window
// paints, scrolls and opens menus between them; the counts say how far it is. Cancel stops
// the workers at once: the files done keep their results, the rest stay as they were.
// The runner lives on a thread of its own: it feeds the workers and reads their answers
// however long the window's turns take; the reports are read on another.
class CTidyRunFlow : public QObject
{
    Q_OBJECT
public:
    struct CFile
    {
        QTreeWidgetItem* node = nullptr;
        CCheckRequest request;
    };

    struct CProgress
    {
        qsizetype done = 0;
        qsizetype total = 0;
        std::array<qsizetype, Kind::Error + 1> perState{}; // files shown, by state image
    };

    // The tree's nodes may not be deleted while a run is under way.
    CTidyRunFlow(CResultsTree& tree, CErrorSummaryCombo& summary, QObject* parent = nullptr);
    ~CTidyRunFlow() override; // stops the workers

    // Does nothing while a run is under way. The reports are read on another thread:
    // isHidden must hold its own copy of what it asks (the filter list as it was).
    void Start(const QList<CFile>& files, const CCheckOptions& options, CReportParser::HiddenTest isHidden);
    void Cancel();
    bool IsRunning() const { return m_Running; }
    const CProgress& Progress() const { return m_Progress; }

    // What a result shows, read away from the window's thread.
    struct CShown
    {
        bool run = false; // false: cancelled before the file was done
        CFileReport report;
        QByteArray digest;
    };

    // The longest one slice of showing results may take before the window gets its turn.
    static constexpr int kSliceMs = 8;

signals:
    // A file's new messages are in the tree (the summary may take them over later turns);
    // digest names the text they were found in.
    void messagesInTree(QTreeWidgetItem* fileNode, const QByteArray& digest);
    // What libtidy said about the run's configuration when it read it, once a run, before
    // its first messages.
    void configurationRead(const QStringList& messages);
    // The run has ended: everything shown, or cancelled.
    void finished(bool cancelled);

private:
    void ReadResults(qsizetype first, const QList<CCheckResult>& results); // on the reader's thread
    void OnResults(qsizetype first, const QList<CShown>& shown);
    void OnRunnerFinished();
    void PostSlice();
    void ShowSlice();
    // Shows the front report, or as many of its messages as the slice leaves time for;
    // true when that file is done with.
    bool ShowFront(const QElapsedTimer& clock);
    void DropUnshown(); // after Cancel
    void KeepUnreachedInSummary();
    void End();

    CResultsTree& m_Tree;
    CErrorSummaryCombo& m_Summary;
    QThread m_RunnerThread;
    std::unique_ptr<QObject> m_RunnerHome;  // on m_RunnerThread: calls to the runner go through it
    std::unique_ptr<CCheckRunner> m_Runner; // made, used and deleted on m_RunnerThread
    QThread m_ReaderThread;                 // where the reports are read
    std::unique_ptr<QObject> m_ReaderHome;
    CReportParser::HiddenTest m_IsHidden;
    QList<CFile> m_Files;
    std::deque<CShown> m_Results;  // received, in order, not yet wholly shown
    qsizetype m_NextShown = 0;     // index of the file m_Results.front() belongs to
    qsizetype m_MessagesShown = 0; // of the front file, -1 before its nodes are in the tree
    CProgress m_Progress;
    bool m_Running = false;
    bool m_RunnerDone = false;
    // Also read on the reader's thread: after Cancel the reports still queued there are not
    // read, so that the run ends as soon as the workers stop, however far behind it is.
    std::atomic<bool> m_Cancelled{false};
    QTimer m_SliceTimer;
};
