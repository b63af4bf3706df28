// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <tidy/tidy.h>

class CAllOptions;
class CIndentation;
class CLineWrap;
class CMisc;
class CPropertyPage;
class CTags;
class QDialogButtonBox;
class QTabWidget;

// The configuration sheet: one tab per page, OK and Cancel. It carries the Tidy
// document to its pages; it neither creates nor releases it.
class CTidyPropertySheet : public QDialog
{
    Q_OBJECT
public:
    explicit CTidyPropertySheet(QWidget* parent, int selectPage = 0);

    // Set by the command before the sheet is shown.
    TidyDoc m_TidyDoc = nullptr;

    int PageCount() const;
    CPropertyPage* Page(int index) const;
    int ActiveIndex() const { return m_Active; }
    // Switches to the page as a click on its tab does; false when the page that is
    // left refuses or the index is out of range.
    bool SetActivePage(int index);

    CLineWrap& LineWrapPage() const { return *m_LineWrap; }
    CIndentation& IndentationPage() const { return *m_Indentation; }
    CTags& TagsPage() const { return *m_Tags; }
    CMisc& MiscPage() const { return *m_Misc; }
    CAllOptions& AllOptionsPage() const { return *m_AllOptions; }
    QDialogButtonBox& Buttons() const { return *m_Buttons; }

    // The visible page writes its controls before the sheet closes.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddPage(CPropertyPage* page);
    void OnCurrentChanged(int index);
    void Activate(int index);

    QTabWidget* m_Tabs;
    QDialogButtonBox* m_Buttons;
    CLineWrap* m_LineWrap;
    CIndentation* m_Indentation;
    CTags* m_Tags;
    CMisc* m_Misc;
    CAllOptions* m_AllOptions;
    int m_Active = -1; // the page last activated; -1 until the sheet is shown
    bool m_Reverting = false;
};
