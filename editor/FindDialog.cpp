// SPDX-License-Identifier: MIT
#include "editor/FindDialog.h"

#include "resources/EditorStrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Text(const char* text)
{
    return QString::fromUtf8(text);
}
} // namespace

CFindDialog::CFindDialog(CTextSearch& search, QWidget* parent) : QDialog(parent), m_Search(search)
{
    setWindowTitle(Text(Str::FindCaption));
    setModal(false);
    auto* grid = new QGridLayout(this);
    m_Find = new QLineEdit(this);
    m_Replace = new QLineEdit(this);
    auto* findLabel = new QLabel(Text(Str::FindWhat), this);
    auto* replaceLabel = new QLabel(Text(Str::ReplaceWith), this);
    findLabel->setBuddy(m_Find);
    replaceLabel->setBuddy(m_Replace);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_Find, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_Replace, 1, 1);
    m_MatchCase = new QCheckBox(Text(Str::MatchCase), this);
    m_WholeWord = new QCheckBox(Text(Str::WholeWord), this);
    m_Regex = new QCheckBox(Text(Str::RegularExpression), this);
    grid->addWidget(m_MatchCase, 2, 1);
    grid->addWidget(m_WholeWord, 3, 1);
    grid->addWidget(m_Regex, 4, 1);
    m_Status = new QLabel(this);
    m_Status->setTextFormat(Qt::PlainText);
    grid->addWidget(m_Status, 5, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* text, auto slot) {
        auto* b = new QPushButton(Text(text), this);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(Str::FindNextButton, [this] { FindNext(true); })->setDefault(true);
    button(Str::FindPreviousButton, [this] { FindNext(false); });
    button(Str::FindAllButton, &CFindDialog::FindAll);
    button(Str::ReplaceButton, &CFindDialog::ReplaceOne);
    button(Str::ReplaceAllButton, &CFindDialog::ReplaceAll);
    button(Str::CloseButtonText, &QDialog::close);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 6, 1);

    // The marks of Find All belong to the search that made them: another search drops them.
    connect(m_Find, &QLineEdit::textChanged, this, &CFindDialog::SearchChanged);
    for (QCheckBox* option : {m_MatchCase, m_WholeWord, m_Regex})
        connect(option, &QCheckBox::toggled, this, &CFindDialog::SearchChanged);
}

void CFindDialog::SearchChanged()
{
    if (!m_Search.Found().empty())
        m_Search.ClearFound();
}

CSearchOptions CFindDialog::Options() const
{
    CSearchOptions options;
    options.text = m_Find->text();
    options.matchCase = m_MatchCase->isChecked();
    options.wholeWord = m_WholeWord->isChecked();
    options.regularExpression = m_Regex->isChecked();
    return options;
}

void CFindDialog::Start(const QString& text, bool replace)
{
    if (!text.isEmpty())
        m_Find->setText(text);
    show();
    raise();
    activateWindow();
    QLineEdit* field = replace && !m_Find->text().isEmpty() ? m_Replace : m_Find;
    field->setFocus();
    field->selectAll();
}

bool CFindDialog::FindNext(bool forward)
{
    const CTextSearch::Result result = m_Search.FindNext(Options(), forward);
    Report(result);
    if (result == CTextSearch::Result::Found)
        Say(QString());
    return result == CTextSearch::Result::Found;
}

void CFindDialog::ReplaceOne()
{
    Report(m_Search.Replace(Options(), m_Replace->text()));
}

void CFindDialog::ReplaceAll()
{
    const int count = m_Search.ReplaceAll(Options(), m_Replace->text());
    if (count < 0)
        Report(CTextSearch::Result::BadPattern);
    else
        Say(Text(Str::ReplacedCount).arg(count));
}

void CFindDialog::FindAll()
{
    CTextSearch::Result result = CTextSearch::Result::NotFound;
    const std::vector<CByteRange> found = m_Search.FindAll(Options(), &result);
    if (result == CTextSearch::Result::Found)
        Say(Text(Str::FoundCount).arg(found.size()).arg(m_Find->text()));
    else
        Report(result);
}

void CFindDialog::Report(CTextSearch::Result result)
{
    if (result == CTextSearch::Result::NotFound)
        Say(Text(Str::NotFound).arg(m_Find->text()));
    else if (result == CTextSearch::Result::BadPattern)
        Say(Text(Str::BadPattern).arg(m_Find->text()));
}

void CFindDialog::Say(const QString& text)
{
    m_Status->setText(text);
    if (!text.isEmpty())
        emit status(text);
}

QString CFindDialog::StatusText() const
{
    return m_Status->text();
}
