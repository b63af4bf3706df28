// SPDX-License-Identifier: MIT
#include "sheet/Misc.h"

#include "resources/Strings.h"

#include <QCheckBox>
#include <QVBoxLayout>

// Copies three on/off options between the sheet's Tidy document and check boxes: entering the page
// loads the boxes, and leaving it stores them.
CMisc::CMisc(CTidyPropertySheet& sheet)
    : CPropertyPage(sheet, Str::PageMisc),
      m_ReplaceColor(new QCheckBox(QString::fromUtf8(Str::ReplaceColor), this)),
      m_ShowWarnings(new QCheckBox(QString::fromUtf8(Str::ShowWarnings), this)),
      m_TidyMark(new QCheckBox(QString::fromUtf8(Str::TidyMark), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_ShowWarnings);
    layout->addWidget(m_TidyMark);
    layout->addWidget(m_ReplaceColor);
    layout->addStretch();
}

bool CMisc::OnSetActive()
{
    m_ShowWarnings->setChecked(GetBool(TidyShowWarnings));
    m_TidyMark->setChecked(GetBool(TidyMark));
    m_ReplaceColor->setChecked(GetBool(TidyReplaceColor));
    return true;
}

// Always returns true, so this page never holds up a tab change or OK; without a document SetBool
// drops the values.
bool CMisc::OnKillActive()
{
    SetBool(TidyShowWarnings, m_ShowWarnings->isChecked());
    SetBool(TidyMark, m_TidyMark->isChecked());
    SetBool(TidyReplaceColor, m_ReplaceColor->isChecked());
    return true;
}
