// SPDX-License-Identifier: MIT
#include "sheet/TidyPropertySheet.h"

#include "resources/Strings.h"
#include "sheet/AllOptions.h"
#include "sheet/Indentation.h"
#include "sheet/LineWrap.h"
#include "sheet/Misc.h"
#include "sheet/Tags.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs the tabbed configuration dialog and decides when each page loads and stores its controls. A
// tab change first asks the active page to store and, if it agrees, activates the new one; OK asks
// the active page the same before closing. m_Active is kept apart from the tab widget's index, so
// a refused change knows which tab to return to. Cancel asks no page to store, and the sheet does
// not undo what earlier tab changes stored.
CTidyPropertySheet::CTidyPropertySheet(QWidget* parent, int selectPage)
    : QDialog(parent), m_Tabs(new QTabWidget(this)),
      m_Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_LineWrap(new CLineWrap(*this)), m_Indentation(new CIndentation(*this)), m_Tags(new CTags(*this)),
      m_Misc(new CMisc(*this)), m_AllOptions(new CAllOptions(*this))
{
    setWindowTitle(QString::fromUtf8(Str::ConfigurationCaption));
    AddPage(m_LineWrap);
    AddPage(m_Indentation);
    AddPage(m_Tags);
    AddPage(m_Misc);
    AddPage(m_AllOptions);
    if (selectPage >= 0 && selectPage < PageCount())
        m_Tabs->setCurrentIndex(selectPage);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Tabs);
    layout->addWidget(m_Buttons);

    // Connected last, so the tab changes made while adding pages and applying selectPage do not
    // reach the slot.
    connect(m_Tabs, &QTabWidget::currentChanged, this, &CTidyPropertySheet::OnCurrentChanged);
    connect(m_Buttons, &QDialogButtonBox::accepted, this, &CTidyPropertySheet::accept);
    connect(m_Buttons, &QDialogButtonBox::rejected, this, &CTidyPropertySheet::reject);
}

int CTidyPropertySheet::PageCount() const
{
    return m_Tabs->count();
}

CPropertyPage* CTidyPropertySheet::Page(int index) const
{
    return qobject_cast<CPropertyPage*>(m_Tabs->widget(index));
}

bool CTidyPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= PageCount())
        return false;
    m_Tabs->setCurrentIndex(index);
    // OnCurrentChanged has already run inside setCurrentIndex, so after a refusal the old tab is
    // back and this gives false.
    return m_Tabs->currentIndex() == index;
}

void CTidyPropertySheet::accept()
{
    if (m_Active >= 0 && !Page(m_Active)->OnKillActive())
        return;
    QDialog::accept();
}

void CTidyPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The page the sheet opens on is entered like any other.
    if (m_Active < 0)
        Activate(m_Tabs->currentIndex());
}

void CTidyPropertySheet::AddPage(CPropertyPage* page)
{
    m_Tabs->addTab(page, page->Caption());
}

void CTidyPropertySheet::OnCurrentChanged(int index)
{
    // Before the sheet is shown no page is active: the page it opens on is entered then.
    if (m_Reverting || m_Active < 0 || index == m_Active)
        return;
    if (!Page(m_Active)->OnKillActive()) {
        // Going back emits currentChanged again; that nested call returns at once, so the page is
        // not loaded afresh and its controls keep what was entered.
        m_Reverting = true;
        m_Tabs->setCurrentIndex(m_Active);
        m_Reverting = false;
        return;
    }
    Activate(index);
}

void CTidyPropertySheet::Activate(int index)
{
    CPropertyPage* page = Page(index);
    if (page == nullptr)
        return;
    m_Active = index;
    page->EnsureInitialised();
    page->OnSetActive();
}
