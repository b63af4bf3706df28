// SPDX-License-Identifier: MIT
#pragma once

#include "sheet/PropertyPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The Tags page: enclosing loose text in paragraphs, and the four lists of tags
// that Tidy is taught (empty, inline, block-level and pre).
class CTags : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CTags(CTidyPropertySheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    enum List
    {
        Empty,
        Inline,
        Block,
        Pre,
        ListCount
    };

    QCheckBox* m_EncloseText;
    QCheckBox* m_EncloseBlockText;
    QLineEdit* m_NewTag;
    std::array<QComboBox*, ListCount> m_Lists;
    std::array<QPushButton*, ListCount> m_AddButtons;
    std::array<QPushButton*, ListCount> m_RemoveButtons;

    // What "+" and "x" do. AddTag takes the names typed in "New tag", or in the
    // list's own field when that is empty; a name already listed is skipped.
    bool AddTag(List list);
    bool RemoveTag(List list);

    QStringList Tags(List list) const;

private:
    void AddRow(int row, List list, const char* caption);
    void SetTags(List list, const QStringList& sorted);
    QStringList TagsInDocument(List list) const;
};
