// SPDX-License-Identifier: MIT
#pragma once

#include "editor/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// The Find and Replace window: stays open beside the editor while the person works, and
// acts on the editor through CTextSearch. What it found or replaced is said in its own
// status line.
class CFindDialog : public QDialog
{
    Q_OBJECT
public:
    CFindDialog(CTextSearch& search, QWidget* parent);

    CSearchOptions Options() const;
    // Opens it with text to look for (the editor's selection, when there is one).
    void Start(const QString& text, bool replace);
    // Find Next / Previous with what the fields hold; true when found.
    bool FindNext(bool forward);
    void ReplaceOne();
    void ReplaceAll();
    void FindAll();
    QString StatusText() const;

signals:
    // A line for the window's status line.
    void status(const QString& text);

private:
    void SearchChanged();
    void Report(CTextSearch::Result result);
    void Say(const QString& text);

    CTextSearch& m_Search;
    QLineEdit* m_Find = nullptr;
    QLineEdit* m_Replace = nullptr;
    QCheckBox* m_MatchCase = nullptr;
    QCheckBox* m_WholeWord = nullptr;
    QCheckBox* m_Regex = nullptr;
    QLabel* m_Status = nullptr;
};
