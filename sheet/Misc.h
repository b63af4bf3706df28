// SPDX-License-Identifier: MIT
#pragma once

#include "sheet/PropertyPage.h"

class QCheckBox;

// The Misc page: warnings, Tidy's meta element and colour names.
class CMisc : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CMisc(CTidyPropertySheet& sheet);

    bool OnSetActive() override;
    bool OnKillActive() override;

    QCheckBox* m_ReplaceColor;
    QCheckBox* m_ShowWarnings;
    QCheckBox* m_TidyMark;
};
