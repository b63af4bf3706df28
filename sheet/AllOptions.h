// SPDX-License-Identifier: MIT
#pragma once

#include "sheet/PropertyPage.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTextBrowser;

// The All options page: every option libtidy has, one row each with its name, kind,
// value and default, the value in a control that fits its kind (a check box, a number
// field, a list of choices, a text field), libtidy's description of the selected option
// below, and a search field above. Like the other pages it reads the document when it
// becomes the visible page and writes back, when left, the values the person changed.
class CAllOptions : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CAllOptions(CTidyPropertySheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    enum Column
    {
        NameColumn,
        TypeColumn,
        ValueColumn,
        DefaultColumn
    };

    // The row of the option (-1 before the page was first shown) and its value control:
    // a QCheckBox, QSpinBox, QComboBox or QLineEdit.
    int RowOf(TidyOptionId option) const;
    QWidget* Editor(TidyOptionId option) const;

    QLineEdit* m_Search;
    QTableWidget* m_Table;
    QTextBrowser* m_Help;
    QLabel* m_Problem; // why the page cannot be left, when it cannot

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        TidyOptionId option;
        QWidget* editor;
        QString help;  // libtidy's description, rich text
        QString words; // the name and the description as plain text, for the search
        bool latin1;   // the value shown was not UTF-8: one byte per character
        QString shown; // the text the control showed when the page was entered
    };

    bool EnterEdits(QObject* watched, const QKeyEvent& key);
    void AddRow(TidyDoc defaults, TidyOptionId option);
    void Filter(const QString& text);
    void ShowHelp(int row);
    void Show(Row& row);
    bool Write(Row& row);

    QList<Row> m_Rows;
};
