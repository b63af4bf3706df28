#pragma once

#include "results/ResultsObserver.h"

#include <QWidget>

class CProblemsModel;
class CResultsStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeView;

// The Problems view: every shown message of the store as one sortable list (file, line,
// column, kind, key, text), a search field over it, its counts by kind, and choices that
// narrow it to errors, to one file or to one key. It only shows the store; the window acts
// on the messages it names.
class CProblemsView : public QWidget
{
    Q_OBJECT
public:
    explicit CProblemsView(CResultsStore& store, QWidget* parent = nullptr);

    CProblemsModel& Model() const { return *m_Model; }
    QTreeView* List() const { return m_List; }
    QLineEdit* SearchField() const { return m_Search; }
    QCheckBox* ErrorsOnly() const { return m_ErrorsOnly; }
    QCheckBox* ThisFileOnly() const { return m_ThisFile; }
    QComboBox* KeyChoice() const { return m_Key; }
    QLabel* Counts() const { return m_Counts; }

    // The file "This file only" falls back on when no row is current: the editor's.
    void SetEditorFile(CResultNode file) { m_EditorFile = file; }
    // Follows the store while shown; rebuilt when shown again after a change.
    void SetLive(bool live);
    CResultNode CurrentMessage() const;

signals:
    // The current row became this message (by the mouse or the keys).
    void messageSelected(CResultNode message);
    // A row was double-clicked, or Enter pressed on it.
    void messageActivated(CResultNode message);

private:
    void ApplyFilter();
    void ShowCounts();
    void FillKeys();
    void HoldCurrent();
    void RestoreCurrent();

    CResultsStore& m_Store;
    CProblemsModel* m_Model = nullptr;
    QTreeView* m_List = nullptr;
    QLineEdit* m_Search = nullptr;
    QCheckBox* m_ErrorsOnly = nullptr;
    QCheckBox* m_ThisFile = nullptr;
    QComboBox* m_Key = nullptr;
    QLabel* m_Counts = nullptr;
    CResultNode m_EditorFile;
    CResultNode m_HeldCurrent;
    NodeId m_ThisFileNode = 0;
    bool m_Restoring = false;
};
