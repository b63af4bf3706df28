// SPDX-License-Identifier: MIT
#include "sheet/PropertyPage.h"

#include "sheet/TidyPropertySheet.h"

#include <QSpinBox>

// Gives the pages their access to the sheet's Tidy document and to spin boxes. The document is
// fetched from the sheet on each call, since the sheet gets it after its pages are constructed.
// While it is null, reads give false or 0 and writes do nothing.
CPropertyPage::CPropertyPage(CTidyPropertySheet& sheet, const char* caption)
    : m_Sheet(sheet), m_Caption(QString::fromUtf8(caption))
{
}

TidyDoc CPropertyPage::Doc() const
{
    return m_Sheet.m_TidyDoc;
}

bool CPropertyPage::GetBool(TidyOptionId option) const
{
    return Doc() != nullptr && tidyOptGetBool(Doc(), option) == yes;
}

void CPropertyPage::SetBool(TidyOptionId option, bool value)
{
    if (Doc() != nullptr)
        tidyOptSetBool(Doc(), option, value ? yes : no);
}

ulong CPropertyPage::GetInt(TidyOptionId option) const
{
    return Doc() != nullptr ? tidyOptGetInt(Doc(), option) : 0;
}

void CPropertyPage::SetInt(TidyOptionId option, ulong value)
{
    if (Doc() != nullptr)
        tidyOptSetInt(Doc(), option, value);
}

namespace {
// Clamped here: the value may not fit an int.
int Clamped(const QSpinBox& spin, ulong value)
{
    // Compared as ulong, so a huge value becomes the maximum before the cast; the spin box's
    // minimum must not be negative.
    const ulong low = ulong(spin.minimum());
    const ulong high = ulong(spin.maximum());
    return int(value < low ? low : value > high ? high : value);
}
} // namespace

void CPropertyPage::SetSpinPosition(QSpinBox& spin, ulong value)
{
    spin.setValue(Clamped(spin, value));
}

int CPropertyPage::SpinPosition(QSpinBox& spin)
{
    // QAbstractSpinBox falls back to its last valid value for text it cannot accept.
    spin.interpretText();
    return spin.value();
}

void CPropertyPage::WriteSpinPosition(TidyOptionId option, QSpinBox& spin, ulong shown)
{
    const int position = SpinPosition(spin);
    // With a range of 1 to 100, a stored 2000 shows as 100: leaving 100 there keeps 2000, while 80
    // is written.
    if (position != Clamped(spin, shown))
        SetInt(option, ulong(position));
}

void CPropertyPage::EnsureInitialised()
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    OnInitDialog();
}
