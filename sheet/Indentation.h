// SPDX-License-Identifier: MIT
#pragma once

#include "sheet/PropertyPage.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;

// The Indentation page: whether block-level content is indented, by how many
// spaces, and the indenting of attributes and CDATA.
class CIndentation : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CIndentation(CTidyPropertySheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    QCheckBox* m_IndentCdata;
    QRadioButton* m_Yes;
    QRadioButton* m_No;
    QRadioButton* m_Auto;
    QSpinBox* m_IndentSpaces;
    QCheckBox* m_IndentAttributes;
};
