// SPDX-License-Identifier: MIT
#pragma once

#include "sheet/PropertyPage.h"

class QCheckBox;
class QSpinBox;

// The Line Wrap page: the wrap margin and seven wrapping switches.
class CLineWrap : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CLineWrap(CTidyPropertySheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // The controls, in the order the page shows them.
    QSpinBox* m_WrapMargin;
    QCheckBox* m_WrapAttributes;
    QCheckBox* m_WrapScriptLiterals;
    QCheckBox* m_BreakBeforeBr;
    QCheckBox* m_WrapAsp;
    QCheckBox* m_WrapJste;
    QCheckBox* m_WrapSections;
    QCheckBox* m_WrapPhp;

private:
    struct Switch
    {
        QCheckBox* box;
        TidyOptionId option;
    };
    QList<Switch> Switches() const;
    ulong Margin() const;
};
