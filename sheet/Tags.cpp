// SPDX-License-Identifier: MIT
#include "sheet/Tags.h"

#include "config/TagNames.h"
#include "icons/Images.h"
#include "resources/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Edits four tag lists of the Tidy document, each held as the items of one editable combo box.
// Entering the page splits and sorts each option's value into its combo, the buttons then change
// only the items, and leaving the page joins them back into the option if they differ. The items
// must stay sorted, since both insertion and the comparison on leaving rely on it. This table is
// indexed by List, so its order must match that enum.
constexpr std::array<TidyOptionId, CTags::ListCount> ListOptions = {TidyEmptyTags, TidyInlineTags,
                                                                    TidyBlockTags, TidyPreTags};

QPushButton* PictureButton(const char* caption, QWidget* parent)
{
    // The caption names the button for accessibility; the picture stands in its place.
    auto* button = new QPushButton(parent);
    button->setAccessibleName(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(caption));
    button->setIconSize(QSize(12, 12));
    // No icon is set yet (OnInitDialog does that), so the side of the square comes from the hint
    // of an empty button.
    const int side = button->sizeHint().height();
    button->setFixedSize(side, side);
    return button;
}
} // namespace

CTags::CTags(CTidyPropertySheet& sheet)
    : CPropertyPage(sheet, Str::PageTags),
      m_EncloseText(new QCheckBox(QString::fromUtf8(Str::EncloseBodyText), this)),
      m_EncloseBlockText(new QCheckBox(QString::fromUtf8(Str::EncloseBlockText), this)),
      m_NewTag(new QLineEdit(this))
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_EncloseText, 0, 0, 1, 4);
    grid->addWidget(m_EncloseBlockText, 1, 0, 1, 4);
    auto* newTagLabel = new QLabel(QString::fromUtf8(Str::NewTagLabel), this);
    newTagLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    newTagLabel->setBuddy(m_NewTag);
    grid->addWidget(newTagLabel, 2, 0);
    grid->addWidget(m_NewTag, 2, 1);
    AddRow(3, Empty, Str::EmptyTagsLabel);
    AddRow(4, Inline, Str::InlineTagsLabel);
    AddRow(5, Block, Str::BlockTagsLabel);
    AddRow(6, Pre, Str::PreTagsLabel);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);
}

void CTags::AddRow(int row, List list, const char* caption)
{
    // The cast relies on the constructor having installed the grid on this page before its first
    // AddRow call.
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* combo = new QComboBox(this);
    combo->setEditable(true);
    // Only "+" adds to a list, so that every name goes through the same checks.
    combo->setInsertPolicy(QComboBox::NoInsert);
    label->setBuddy(combo);
    m_Lists[list] = combo;
    m_AddButtons[list] = PictureButton(Str::TagAddButton, this);
    m_RemoveButtons[list] = PictureButton(Str::TagRemoveButton, this);
    connect(m_AddButtons[list], &QPushButton::clicked, this, [this, list] { AddTag(list); });
    connect(m_RemoveButtons[list], &QPushButton::clicked, this, [this, list] { RemoveTag(list); });
    grid->addWidget(label, row, 0);
    grid->addWidget(combo, row, 1);
    grid->addWidget(m_AddButtons[list], row, 2);
    grid->addWidget(m_RemoveButtons[list], row, 3);
}

bool CTags::OnInitDialog()
{
    for (QPushButton* button : m_RemoveButtons)
        button->setIcon(Images::TagRemove());
    for (QPushButton* button : m_AddButtons)
        button->setIcon(Images::TagAdd());
    return true;
}

QStringList CTags::TagsInDocument(List list) const
{
    // A missing document and an option without a value both end as null here, which is then read
    // as empty text.
    const char* value = Doc() != nullptr ? tidyOptGetValue(Doc(), ListOptions[list]) : nullptr;
    return TagNames::Sorted(TagNames::Split(QString::fromUtf8(value != nullptr ? value : "")));
}

bool CTags::OnSetActive()
{
    m_EncloseText->setChecked(GetBool(TidyEncloseBodyText));
    m_EncloseBlockText->setChecked(GetBool(TidyEncloseBlockText));
    for (int list = 0; list < ListCount; ++list)
        SetTags(List(list), TagsInDocument(List(list)));
    return true;
}

bool CTags::OnKillActive()
{
    SetBool(TidyEncloseBodyText, m_EncloseText->isChecked());
    SetBool(TidyEncloseBlockText, m_EncloseBlockText->isChecked());
    if (Doc() == nullptr)
        return true;
    // The page shows the names sorted: the same names in the file's order are no change.
    for (int list = 0; list < ListCount; ++list)
        if (Tags(List(list)) != TagsInDocument(List(list)))
            tidyOptSetValue(Doc(), ListOptions[list], TagNames::Join(Tags(List(list))).toUtf8().constData());
    return true;
}

// Reads the items only: text typed into a combo but not added with "+" is not stored when the page
// is left.
QStringList CTags::Tags(List list) const
{
    QStringList names;
    for (int i = 0; i < m_Lists[list]->count(); ++i)
        names << m_Lists[list]->itemText(i);
    return names;
}

void CTags::SetTags(List list, const QStringList& sorted)
{
    QComboBox* combo = m_Lists[list];
    combo->clear();
    combo->addItems(sorted);
    // Filling an empty combo makes its first item current; without this reset, "x" could remove a
    // tag nobody chose.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

bool CTags::AddTag(List list)
{
    QComboBox* combo = m_Lists[list];
    const QString typed = m_NewTag->text().trimmed().isEmpty() ? combo->currentText() : m_NewTag->text();
    // This copy grows along with the combo, so a name typed twice is added once and a position
    // found in the copy is also the combo's index. If the position is 1 among two names, the new
    // name takes index 1 in both and the old second name moves to 2.
    QStringList listed = Tags(list);
    bool added = false;
    for (const QString& name : TagNames::Split(typed)) {
        if (listed.contains(name))
            continue;
        const qsizetype at = TagNames::SortedPosition(listed, name);
        listed.insert(at, name);
        combo->insertItem(int(at), name);
        // The last name added stays current, so "x" pressed next removes it.
        combo->setCurrentIndex(int(at));
        added = true;
    }
    return added;
}

bool CTags::RemoveTag(List list)
{
    QComboBox* combo = m_Lists[list];
    // Searches for the field's text, not the current index, because the field can be edited after
    // an item is chosen. Case counts: "EM" does not remove "em".
    const int at = combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0)
        return false;
    combo->removeItem(at);
    return true;
}
