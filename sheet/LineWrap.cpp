// SPDX-License-Identifier: MIT
#include "sheet/LineWrap.h"

#include "resources/Strings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace {
constexpr int MinimumMargin = 10;
constexpr int MaximumMargin = 1024;

QCheckBox* AddCheckBox(QWidget* parent, QVBoxLayout* layout, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    layout->addWidget(box);
    return box;
}
} // namespace

CLineWrap::CLineWrap(CTidyPropertySheet& sheet)
    : CPropertyPage(sheet, Str::PageLineWrap), m_WrapMargin(new QSpinBox(this))
{
    auto* group = new QGroupBox(QString::fromUtf8(Str::LineWrapGroup), this);
    auto* inner = new QVBoxLayout(group);
    auto* margin = new QFormLayout;
    auto* label = new QLabel(QString::fromUtf8(Str::WrapMarginLabel), this);
    label->setBuddy(m_WrapMargin);
    margin->addRow(label, m_WrapMargin);
    inner->addLayout(margin);
    m_WrapAttributes = AddCheckBox(group, inner, Str::WrapAttributes);
    m_WrapScriptLiterals = AddCheckBox(group, inner, Str::WrapScriptLiterals);
    m_BreakBeforeBr = AddCheckBox(group, inner, Str::BreakBeforeBr);
    m_WrapAsp = AddCheckBox(group, inner, Str::WrapAsp);
    m_WrapJste = AddCheckBox(group, inner, Str::WrapJste);
    m_WrapSections = AddCheckBox(group, inner, Str::WrapSections);
    m_WrapPhp = AddCheckBox(group, inner, Str::WrapPhp);
    inner->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
}

QList<CLineWrap::Switch> CLineWrap::Switches() const
{
    return {{m_WrapAttributes, TidyWrapAttVals},
            {m_WrapScriptLiterals, TidyWrapScriptlets},
            {m_BreakBeforeBr, TidyBreakBeforeBR},
            {m_WrapAsp, TidyWrapAsp},
            {m_WrapJste, TidyWrapJste},
            {m_WrapSections, TidyWrapSection},
            {m_WrapPhp, TidyWrapPhp}};
}

bool CLineWrap::OnInitDialog()
{
    m_WrapMargin->setRange(MinimumMargin, MaximumMargin);
    return true;
}

ulong CLineWrap::Margin() const
{
    // libtidy keeps "wrap: 0" (no wrapping) as the largest int; show it as the 0 it was.
    const ulong margin = GetInt(TidyWrapLen);
    return margin >= ulong(INT_MAX) ? 0 : margin;
}

bool CLineWrap::OnSetActive()
{
    SetSpinPosition(*m_WrapMargin, Margin());
    for (const Switch& s : Switches())
        s.box->setChecked(GetBool(s.option));
    return true;
}

bool CLineWrap::OnKillActive()
{
    WriteSpinPosition(TidyWrapLen, *m_WrapMargin, Margin());
    for (const Switch& s : Switches())
        SetBool(s.option, s.box->isChecked());
    return true;
}
