// SPDX-License-Identifier: MIT
#include "sheet/Indentation.h"

#include "resources/Strings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int MinimumSpaces = 0;
constexpr int MaximumSpaces = 16;

// The caption stands to the left of the box.
QCheckBox* LeftTextCheckBox(const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}
} // namespace

CIndentation::CIndentation(CTidyPropertySheet& sheet)
    : CPropertyPage(sheet, Str::PageIndentation), m_IndentCdata(LeftTextCheckBox(Str::IndentCdata, this)),
      m_Yes(new QRadioButton(QString::fromUtf8(Str::IndentYes), this)),
      m_No(new QRadioButton(QString::fromUtf8(Str::IndentNo), this)),
      m_Auto(new QRadioButton(QString::fromUtf8(Str::IndentAuto), this)), m_IndentSpaces(new QSpinBox(this)),
      m_IndentAttributes(LeftTextCheckBox(Str::IndentAttributes, this))
{
    auto* blockLevel = new QGroupBox(QString::fromUtf8(Str::BlockLevelTagsGroup), this);
    auto* radios = new QVBoxLayout(blockLevel);
    radios->addWidget(m_Yes);
    radios->addWidget(m_No);
    radios->addWidget(m_Auto);

    auto* spacesLabel = new QLabel(QString::fromUtf8(Str::IndentSpacesLabel), this);
    spacesLabel->setBuddy(m_IndentSpaces);
    auto* spaces = new QHBoxLayout;
    spaces->addWidget(spacesLabel);
    spaces->addWidget(m_IndentSpaces);
    auto* right = new QVBoxLayout;
    right->addWidget(m_IndentAttributes);
    right->addWidget(m_IndentCdata);
    right->addLayout(spaces);
    right->addStretch();

    auto* group = new QGroupBox(QString::fromUtf8(Str::IndentationGroup), this);
    auto* inner = new QHBoxLayout(group);
    inner->addWidget(blockLevel);
    inner->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

bool CIndentation::OnInitDialog()
{
    m_IndentSpaces->setRange(MinimumSpaces, MaximumSpaces);
    return true;
}

bool CIndentation::OnSetActive()
{
    const ulong indent = GetInt(TidyIndentContent);
    if (indent == ulong(TidyYesState))
        m_Yes->setChecked(true);
    else if (indent == ulong(TidyAutoState))
        m_Auto->setChecked(true);
    else
        m_No->setChecked(true);
    m_IndentAttributes->setChecked(GetBool(TidyIndentAttributes));
    SetSpinPosition(*m_IndentSpaces, GetInt(TidyIndentSpaces));
    m_IndentCdata->setChecked(GetBool(TidyIndentCdata));
    return true;
}

bool CIndentation::OnKillActive()
{
    const TidyTriState indent = m_Yes->isChecked()    ? TidyYesState
                                : m_Auto->isChecked() ? TidyAutoState
                                                      : TidyNoState;
    SetInt(TidyIndentContent, ulong(indent));
    SetBool(TidyIndentAttributes, m_IndentAttributes->isChecked());
    WriteSpinPosition(TidyIndentSpaces, *m_IndentSpaces, GetInt(TidyIndentSpaces));
    SetBool(TidyIndentCdata, m_IndentCdata->isChecked());
    return true;
}
