#pragma once

#include "engine/RunnerSeam.h"

#include <QElapsedTimer>
#include <QObject>
#include <array>
#include <deque>

class CErrorSummaryCombo;
class CResultsTree;
class QTreeWidgetItem;

// Shows a file's check in the tree and the error summary: its old messages go, the kept
// ones come in report order, the state follows; a file that could not be read gets one
// error node and adds nothing to the summary.
void ShowCheckResult(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                     const CCheckResult& result);
// Adds the result's messages from..to (all when to is -1) under the file and to the summary.
void AddCheckMessages(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                      const CCheckResult& result, qsizetype from = 0, qsizetype to = -1);

// The flow of Tidy All and Tidy this file: the files go to the runner, its results come
// back in order and are shown in short slices, so that the window paints, scrolls and
// opens menus between them; the counts say how far it is. Cancel stops the run at once:
// the files shown keep their results, the rest stay as they were.
class CTidyRunFlow : public QObject
{
    Q_OBJECT
public:
    struct CFile
    {
        QTreeWidgetItem* node = nullptr;
        CCheckJob job;
    };

    struct CProgress
    {
        qsizetype done = 0;
        qsizetype total = 0;
        std::array<qsizetype, Kind::Error + 1> perState{}; // files done, by state image
    };

    // The tree's nodes may not be deleted while a run is under way.
    CTidyRunFlow(CResultsTree& tree, CErrorSummaryCombo& summary, ICheckRunner& runner,
                 QObject* parent = nullptr);
    ~CTidyRunFlow() override;

    // Does nothing while a run is under way.
    void Start(const QList<CFile>& files, const CCheckOptions& options);
    void Cancel();
    bool IsRunning() const { return m_Running; }
    const CProgress& Progress() const { return m_Progress; }

    // The longest one slice of showing results may take before the window gets its turn.
    static constexpr int kSliceMs = 8;

signals:
    // The run has ended, all shown or cancelled.
    void finished(bool cancelled);

private:
    void OnResults(qsizetype first, const QList<CCheckResult>& results);
    void OnRunnerFinished();
    void PostSlice();
    void ShowSlice();
    // Shows the front result, or as many of its messages as the slice leaves time for;
    // true when the file is wholly shown.
    bool ShowFront(const QElapsedTimer& clock);
    void End(bool cancelled);

    CResultsTree& m_Tree;
    CErrorSummaryCombo& m_Summary;
    ICheckRunner& m_Runner;
    QList<CFile> m_Files;
    std::deque<CCheckResult> m_Results; // received, in order, not yet wholly shown
    qsizetype m_NextShown = 0;          // index of the file m_Results.front() belongs to
    qsizetype m_MessagesShown = 0;      // of the front result, when it is shown in parts
    CProgress m_Progress;
    bool m_Running = false;
    bool m_RunnerDone = false;
    bool m_SlicePosted = false;
};
