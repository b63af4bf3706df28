#include "views/ProblemsView.h"

#include "core/TextFormat.h"
#include "engine/TidyMessage.h"
#include "resources/WorkbenchStrings.h"
#include "results/ResultsStore.h"
#include "views/ProblemsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

CProblemsView::CProblemsView(CResultsStore& store, QWidget* parent) : QWidget(parent), m_Store(store)
{
    m_Model = new CProblemsModel(store, this);
    m_Search = new QLineEdit(this);
    m_Search->setPlaceholderText(QString::fromUtf8(Str::ProblemsSearch));
    m_Search->setClearButtonEnabled(true);
    m_ErrorsOnly = new QCheckBox(QString::fromUtf8(Str::ProblemsErrorsOnly), this);
    m_ThisFile = new QCheckBox(QString::fromUtf8(Str::ProblemsThisFile), this);
    m_Key = new QComboBox(this);
    m_Key->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_Counts = new QLabel(this);
    m_Counts->setTextFormat(Qt::PlainText);

    m_List = new QTreeView(this);
    m_List->setRootIsDecorated(false);
    m_List->setUniformRowHeights(true);
    m_List->setAllColumnsShowFocus(true);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setModel(m_Model);
    // The file column ascending is the tree's order, which the rows start in.
    m_List->header()->setSortIndicator(0, Qt::AscendingOrder);
    m_List->setSortingEnabled(true);
    m_List->header()->setStretchLastSection(true);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_Search, 1);
    row->addWidget(m_ErrorsOnly);
    row->addWidget(m_ThisFile);
    row->addWidget(m_Key);
    row->addWidget(m_Counts);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(m_List, 1);

    connect(m_Search, &QLineEdit::textChanged, this, &CProblemsView::ApplyFilter);
    connect(m_ErrorsOnly, &QCheckBox::toggled, this, &CProblemsView::ApplyFilter);
    connect(m_ThisFile, &QCheckBox::toggled, this, [this](bool on) {
        // The file of the current row, else the editor's, is the one it keeps to.
        const CResultNode current = CurrentMessage();
        m_ThisFileNode = !on ? 0 : current ? current.node : m_EditorFile.node;
        if (on && m_ThisFileNode == 0) {
            const QSignalBlocker blocker(m_ThisFile);
            m_ThisFile->setChecked(false);
        }
        ApplyFilter();
    });
    connect(m_Key, &QComboBox::activated, this, &CProblemsView::ApplyFilter);
    connect(m_Model, &QAbstractItemModel::modelAboutToBeReset, this, &CProblemsView::HoldCurrent);
    connect(m_Model, &QAbstractItemModel::modelReset, this, &CProblemsView::RestoreCurrent);
    connect(m_Model, &CProblemsModel::rowsRebuilt, this, [this] {
        FillKeys();
        ShowCounts();
    });
    connect(m_List->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                const CResultNode node = m_Model->NodeOf(current);
                if (!m_Restoring && node)
                    emit messageSelected(node);
            });
    connect(m_List, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (const CResultNode node = m_Model->NodeOf(index))
            emit messageActivated(node);
    });
    FillKeys();
    ShowCounts();
}

void CProblemsView::SetLive(bool live)
{
    m_Model->SetLive(live);
}

CResultNode CProblemsView::CurrentMessage() const
{
    return m_Model->NodeOf(m_List->currentIndex());
}

void CProblemsView::ApplyFilter()
{
    CProblemList::CFilter filter;
    filter.search = m_Search->text();
    filter.errorsOnly = m_ErrorsOnly->isChecked();
    filter.file = m_ThisFile->isChecked() ? m_ThisFileNode : 0;
    const QVariant key = m_Key->currentData();
    filter.keyOnly = key.isValid();
    filter.key = key.toByteArray();
    m_Model->SetFilter(filter);
}

void CProblemsView::FillKeys()
{
    // The keys of the rows shown, with their counts; while one is chosen the list keeps
    // the entries it had, so that another can be chosen.
    if (m_Model->List().Filter().keyOnly && m_Key->count() > 1)
        return;
    const QSignalBlocker blocker(m_Key);
    m_Key->clear();
    m_Key->addItem(QString::fromUtf8(Str::ProblemsAnyKey));
    for (const auto& [key, count] : m_Model->List().KeyCounts()) {
        const QString name = key.isEmpty() ? QString::fromUtf8(Str::ProblemsNoKey) : QString::fromLatin1(key);
        m_Key->addItem(FormatText(Str::ProblemsKeyCount, {name, QString::number(count)}), key);
    }
}

void CProblemsView::ShowCounts()
{
    const CProblemList& list = m_Model->List();
    const auto& kinds = list.KindCounts();
    m_Counts->setText(FormatText(Str::ProblemsCounts,
                                 {QString::number(kinds[Kind::Error]), QString::number(kinds[Kind::Warning]),
                                  QString::number(kinds[Kind::Info]), QString::number(list.Count()),
                                  QString::number(list.Total())}));
}

void CProblemsView::HoldCurrent()
{
    m_HeldCurrent = m_Model->List().Node(m_List->currentIndex().row());
}

void CProblemsView::RestoreCurrent()
{
    // The same message stays current across a rebuild, without being shown again.
    if (!m_HeldCurrent)
        return;
    const QModelIndex index = m_Model->IndexOf(m_HeldCurrent);
    m_HeldCurrent = {};
    if (!index.isValid())
        return;
    m_Restoring = true;
    m_List->setCurrentIndex(index);
    m_Restoring = false;
}
