// SPDX-License-Identifier: MIT
#include "sheet/AllOptions.h"

#include "core/TextFormat.h"
#include "engine/TidyDocument.h"
#include "engine/TidyOptions.h"
#include "engine/TidyRun.h"
#include "resources/Strings.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// A value shown as UTF-8 where it is that, else one byte per character.
QString Decoded(const QByteArray& bytes, bool& latin1)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    latin1 = utf8.hasError();
    return latin1 ? QString::fromLatin1(bytes) : text;
}

// Back to bytes as the value came: a one-byte value stays one byte per character while it can.
QByteArray Encoded(const QString& text, bool latin1)
{
    const bool fits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    return latin1 && fits ? text.toLatin1() : text.toUtf8();
}

QStringList Picks(TidyOption handle)
{
    QStringList picks;
    TidyIterator it = tidyOptGetPickList(handle);
    while (it != nullptr)
        picks << QString::fromUtf8(tidyOptGetNextPick(handle, &it));
    return picks;
}

QWidget* MakeEditor(TidyOption handle, QWidget* parent)
{
    const TidyOptionType type = tidyOptGetType(handle);
    if (type == TidyBoolean)
        return new QCheckBox(parent);
    const QStringList picks = Picks(handle);
    if (!picks.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->addItems(picks);
        // "doctype" is a choice or a public identifier of the person's own.
        combo->setEditable(type == TidyString);
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    if (type == TidyInteger) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(0, INT_MAX);
        return spin;
    }
    return new QLineEdit(parent);
}

const char* TypeName(TidyOption handle)
{
    switch (tidyOptGetType(handle)) {
    case TidyBoolean:
        return Str::OptionTypeBoolean;
    case TidyInteger:
        return tidyOptGetPickList(handle) != nullptr ? Str::OptionTypeChoice : Str::OptionTypeNumber;
    case TidyString:
        break;
    }
    if (tidyOptGetPickList(handle) != nullptr)
        return Str::OptionTypeChoice;
    return tidyOptionIsList(handle) == yes ? Str::OptionTypeList : Str::OptionTypeText;
}

QString HelpOf(TidyDoc doc, TidyOption handle)
{
    const char* text = tidyOptGetDoc(doc, handle);
    QString help =
        text != nullptr && *text != 0
            ? QString::fromUtf8(text)
            : QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(Str::OptionUndescribed).toHtmlEscaped());
    const TidyOptionId option = tidyOptGetId(handle);
    const auto& confined = FileWritingOptions;
    if (std::find(std::begin(confined), std::end(confined), option) != std::end(confined))
        help += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(Str::OptionWritesFiles).toHtmlEscaped());
    if (tidyOptIsReadOnly(handle) == yes)
        help += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(Str::OptionReadOnly).toHtmlEscaped());
    return help;
}

QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString EditorText(QWidget* editor)
{
    if (auto* box = qobject_cast<QCheckBox*>(editor))
        return QString::fromUtf8(box->isChecked() ? "yes" : "no");
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->interpretText(); // a number typed but not yet taken
        return QString::number(spin->value());
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    return static_cast<QLineEdit*>(editor)->text();
}

void SetEditorText(QWidget* editor, const QString& text)
{
    if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        box->setChecked(text == QLatin1String("yes"));
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Shown as near as the field can; the value itself stays until the person changes it.
        spin->setValue(int(qMin<qulonglong>(text.toULongLong(), INT_MAX)));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0 && !combo->isEditable()) {
            combo->addItem(text); // a value outside the choices is shown as it is
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(at);
        if (at < 0)
            combo->setEditText(text);
    } else {
        static_cast<QLineEdit*>(editor)->setText(text);
    }
}

} // namespace

CAllOptions::CAllOptions(CTidyPropertySheet& sheet)
    : CPropertyPage(sheet, Str::PageAllOptions), m_Search(new QLineEdit(this)),
      m_Table(new QTableWidget(this)), m_Help(new QTextBrowser(this)), m_Problem(new QLabel(this))
{
    auto* searchLabel = new QLabel(QString::fromUtf8(Str::OptionSearchLabel), this);
    searchLabel->setBuddy(m_Search);
    m_Search->setPlaceholderText(QString::fromUtf8(Str::OptionSearchHint));
    m_Search->setClearButtonEnabled(true);
    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(m_Search);

    m_Table->setColumnCount(4);
    m_Table->setHorizontalHeaderLabels(
        {QString::fromUtf8(Str::OptionColumnName), QString::fromUtf8(Str::OptionColumnType),
         QString::fromUtf8(Str::OptionColumnValue), QString::fromUtf8(Str::OptionColumnDefault)});
    m_Table->verticalHeader()->hide();
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_Table->horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    m_Table->setMinimumSize(560, 280);
    m_Help->setMaximumHeight(m_Help->fontMetrics().lineSpacing() * 7);
    m_Help->setOpenExternalLinks(true); // libtidy links to its web pages
    m_Problem->setWordWrap(true);
    m_Problem->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_Table, 1);
    layout->addWidget(m_Help);
    layout->addWidget(m_Problem);

    connect(m_Search, &QLineEdit::textChanged, this, &CAllOptions::Filter);
    connect(m_Table, &QTableWidget::currentCellChanged, this, [this](int row) { ShowHelp(row); });
    m_Table->installEventFilter(this);
}

bool CAllOptions::OnInitDialog()
{
    // The options' kinds, choices and defaults come from a document of Tidy's defaults.
    CTidyDocument defaults;
    // By name, as a person looks for them (libtidy's order follows its own identifiers).
    QList<TidyOptionId> all = TidyOptions::All();
    std::sort(all.begin(), all.end(),
              [](TidyOptionId a, TidyOptionId b) { return TidyOptions::Name(a) < TidyOptions::Name(b); });
    m_Table->setRowCount(int(all.size()));
    for (TidyOptionId option : all)
        AddRow(defaults.Get(), option);
    return true;
}

void CAllOptions::AddRow(TidyDoc defaults, TidyOptionId option)
{
    const TidyOption handle = tidyGetOption(defaults, option);
    const int row = int(m_Rows.size());
    const QString name = QString::fromUtf8(tidyOptGetName(handle));
    Row entry{option, MakeEditor(handle, this), HelpOf(defaults, handle), QString(), false, QString()};
    entry.words = name + QLatin1Char(' ') + QTextDocumentFragment::fromHtml(entry.help).toPlainText();
    entry.editor->setAccessibleName(name);
    entry.editor->setToolTip(entry.help);
    entry.editor->setEnabled(tidyOptIsReadOnly(handle) != yes);
    entry.editor->installEventFilter(this);
    bool latin1 = false;
    auto* nameItem = FixedItem(name);
    nameItem->setToolTip(entry.help);
    m_Table->setItem(row, NameColumn, nameItem);
    m_Table->setItem(row, TypeColumn, FixedItem(QString::fromUtf8(TypeName(handle))));
    m_Table->setCellWidget(row, ValueColumn, entry.editor);
    m_Table->setItem(row, DefaultColumn,
                     FixedItem(Decoded(TidyOptions::ValueText(defaults, option), latin1)));
    m_Rows.append(entry);
}

int CAllOptions::RowOf(TidyOptionId option) const
{
    const auto found = std::find_if(m_Rows.cbegin(), m_Rows.cend(),
                                    [option](const Row& row) { return row.option == option; });
    return found == m_Rows.cend() ? -1 : int(found - m_Rows.cbegin());
}

QWidget* CAllOptions::Editor(TidyOptionId option) const
{
    const int row = RowOf(option);
    return row < 0 ? nullptr : m_Rows[row].editor;
}

void CAllOptions::Filter(const QString& text)
{
    for (int row = 0; row < m_Rows.size(); ++row)
        m_Table->setRowHidden(row, !m_Rows[row].words.contains(text, Qt::CaseInsensitive));
}

void CAllOptions::ShowHelp(int row)
{
    m_Help->setHtml(row >= 0 && row < m_Rows.size() ? m_Rows[row].help : QString());
}

// Enter on a row goes into its value, and Enter in a value comes back to the rows: it edits
// the cell, as in any table, instead of pressing the sheet's OK.
bool CAllOptions::EnterEdits(QObject* watched, const QKeyEvent& key)
{
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) ||
        (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (watched == m_Table) {
        const int row = m_Table->currentRow();
        QWidget* editor = row >= 0 && row < m_Rows.size() ? m_Rows[row].editor : nullptr;
        if (editor && editor->isEnabled()) {
            editor->setFocus(Qt::TabFocusReason);
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->selectAll();
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
                spin->selectAll();
        }
        return true;
    }
    const bool value = std::any_of(m_Rows.cbegin(), m_Rows.cend(),
                                   [watched](const Row& row) { return row.editor == watched; });
    if (value)
        m_Table->setFocus(Qt::OtherFocusReason);
    return value;
}

bool CAllOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && EnterEdits(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    // Entering a value shows what the option does.
    if (event->type() == QEvent::FocusIn) {
        for (int row = 0; row < m_Rows.size(); ++row)
            if (m_Rows[row].editor == watched && m_Table->currentRow() != row)
                m_Table->setCurrentCell(row, ValueColumn);
    }
    return CPropertyPage::eventFilter(watched, event);
}

void CAllOptions::Show(Row& row)
{
    SetEditorText(row.editor, Decoded(TidyOptions::ValueText(Doc(), row.option), row.latin1));
    // What the control can show: a value it cannot is kept unless the person changes it.
    row.shown = EditorText(row.editor);
}

bool CAllOptions::OnSetActive()
{
    m_Problem->hide();
    if (Doc() == nullptr)
        return true;
    for (Row& row : m_Rows)
        Show(row);
    return true;
}

bool CAllOptions::Write(Row& row)
{
    const QString text = EditorText(row.editor);
    if (text == row.shown)
        return true;
    if (!TidyOptions::SetFromText(Doc(), row.option, Encoded(text, row.latin1))) {
        const int at = int(&row - m_Rows.data());
        m_Problem->setText(
            FormatText(Str::OptionRefused, {text, QString::fromUtf8(TidyOptions::Name(row.option))}));
        m_Problem->show();
        m_Table->setRowHidden(at, false);
        m_Table->setCurrentCell(at, ValueColumn);
        m_Table->scrollToItem(m_Table->item(at, NameColumn));
        row.editor->setFocus();
        return false;
    }
    row.shown = text;
    return true;
}

bool CAllOptions::OnKillActive()
{
    if (Doc() == nullptr)
        return true;
    m_Problem->hide();
    for (Row& row : m_Rows)
        if (!Write(row))
            return false;
    return true;
}
