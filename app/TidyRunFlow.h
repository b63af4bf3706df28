#pragma once

#include "engine/CheckRunner.h"
#include "engine/FileReport.h"

#include <QElapsedTimer>
#include <QObject>
#include <array>
#include <deque>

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

    // Does nothing while a run is under way; isHidden is asked on this thread.
    void Start(const QList<CFile>& files, const CCheckOptions& options, CReportParser::HiddenTest isHidden);
    void Cancel();
    bool IsRunning() const { return m_Running; }
    const CProgress& Progress() const { return m_Progress; }
    const CCheckRunner& Runner() const { return m_Runner; }

    // The longest one slice of showing results may take before the window gets its turn.
    static constexpr int kSliceMs = 8;

signals:
    // A file's result is wholly shown; digest names the text its messages were found in.
    void fileShown(QTreeWidgetItem* fileNode, const QByteArray& digest);
    // The run has ended: everything shown, or cancelled.
    void finished(bool cancelled);

private:
    void OnResults(qsizetype first, const QList<CCheckResult>& results);
    void OnRunnerFinished();
    void PostSlice();
    void ShowSlice();
    // Shows the front report, or as many of its messages as the slice leaves time for;
    // true when that file is done with.
    bool ShowFront(const QElapsedTimer& clock);
    void End();

    CResultsTree& m_Tree;
    CErrorSummaryCombo& m_Summary;
    CCheckRunner m_Runner;
    CReportParser::HiddenTest m_IsHidden;
    QList<CFile> m_Files;
    std::deque<CCheckResult> m_Results; // received, in order, not yet wholly shown
    qsizetype m_NextShown = 0;          // index of the file m_Results.front() belongs to
    std::optional<CFileReport> m_Front; // the front result read, while it is shown in parts
    qsizetype m_MessagesShown = 0;
    CProgress m_Progress;
    bool m_Running = false;
    bool m_RunnerDone = false;
    bool m_Cancelled = false;
    bool m_SlicePosted = false;
};
