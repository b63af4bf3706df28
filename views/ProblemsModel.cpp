#include "views/ProblemsModel.h"

#include "core/PathCodec.h"
#include "engine/TidyMessage.h"
#include "icons/Images.h"
#include "resources/WorkbenchStrings.h"
#include "results/ResultsStore.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>

namespace {
// A rebuild waits at least this many times what the last one took, so that rebuilding
// while results come in keeps most of the window's time for the window.
constexpr qint64 kRestFactor = 4;

QString KindWord(int kind)
{
    switch (kind) {
    case Kind::Error:
        return QString::fromUtf8(Str::KindErrorWord);
    case Kind::Warning:
        return QString::fromUtf8(Str::KindWarningWord);
    default:
        return QString::fromUtf8(Str::KindInfoWord);
    }
}
} // namespace

CProblemsModel::CProblemsModel(CResultsStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_Store(store), m_List(store)
{
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &CProblemsModel::Rebuild);
    m_Store.AddObserver(this);
}

CProblemsModel::~CProblemsModel()
{
    m_Store.RemoveObserver(this);
}

void CProblemsModel::Changed()
{
    m_Dirty = true;
    if (m_Live && !m_Timer.isActive())
        m_Timer.start(int(std::min<qint64>(m_LastCostMs * kRestFactor, 2000)));
}

void CProblemsModel::FileMarksChanged(NodeId)
{
    // Only how rows look: dimmed or not.
    if (!m_List.Count())
        return;
    emit dataChanged(index(0, 0), index(m_List.Count() - 1, CProblemList::ColumnCount - 1),
                     {Qt::ForegroundRole, Qt::ToolTipRole, StaleRole});
}

void CProblemsModel::SetLive(bool live)
{
    m_Live = live;
    if (live && m_Dirty)
        Rebuild();
}

void CProblemsModel::Rebuild()
{
    m_Timer.stop();
    QElapsedTimer clock;
    clock.start();
    beginResetModel();
    m_List.Rebuild();
    m_Dirty = false;
    endResetModel();
    m_LastCostMs = clock.elapsed();
    emit rowsRebuilt();
}

void CProblemsModel::SetFilter(const CProblemList::CFilter& filter)
{
    if (filter == m_List.Filter())
        return;
    beginResetModel();
    m_List.SetFilter(filter);
    endResetModel();
    emit rowsRebuilt();
}

void CProblemsModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selected rows keep their messages.
    const QModelIndexList held = persistentIndexList();
    std::vector<CResultNode> nodes;
    nodes.reserve(size_t(held.size()));
    for (const QModelIndex& i : held)
        nodes.push_back(m_List.Node(i.row()));
    m_List.Sort(column, order == Qt::DescendingOrder);
    QModelIndexList moved;
    moved.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        const int row = m_List.RowOf(nodes[size_t(i)]);
        moved.append(row < 0 ? QModelIndex() : index(row, held[i].column()));
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

CResultNode CProblemsModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? m_List.LiveNode(index.row()) : CResultNode();
}

QModelIndex CProblemsModel::IndexOf(CResultNode message) const
{
    const int row = m_List.RowOf(message);
    return row < 0 ? QModelIndex() : index(row, 0);
}

int CProblemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_List.Count();
}

int CProblemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CProblemList::ColumnCount;
}

QVariant CProblemsModel::data(const QModelIndex& index, int role) const
{
    const CProblemList::CRow* row = index.isValid() ? m_List.RowAt(index.row()) : nullptr;
    if (row == nullptr)
        return {};
    const bool stale = m_Store.IsStale({row->file});
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case CProblemList::FileColumn:
            return DisplayPath(m_List.FilePath(index.row()));
        case CProblemList::LineColumn:
            return row->line;
        case CProblemList::ColumnColumn:
            return row->column;
        case CProblemList::KindColumn:
            return KindWord(row->kind);
        case CProblemList::KeyColumn:
            return m_List.KeyText(row->key);
        default:
            return m_Store.Texts().Text(row->text);
        }
    case Qt::DecorationRole:
        return index.column() == CProblemList::KindColumn ? Images::StateImage(row->kind) : QVariant();
    case Qt::ToolTipRole:
        if (stale)
            return QString::fromUtf8(Str::ChangedOnDisk);
        return index.column() == CProblemList::FileColumn ? DisplayPath(m_List.FilePath(index.row()))
                                                          : m_Store.Texts().Text(row->text);
    case Qt::ForegroundRole:
        return stale ? QVariant(QPalette().brush(QPalette::Disabled, QPalette::Text)) : QVariant();
    case KindRole:
        return int(row->kind);
    case StaleRole:
        return stale;
    default:
        return {};
    }
}

QVariant CProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {Str::ProblemsFile, Str::ProblemsLine, Str::ProblemsColumn,
                                         Str::ProblemsKind, Str::ProblemsKey,  Str::ProblemsText};
    return section >= 0 && section < CProblemList::ColumnCount ? QString::fromUtf8(titles[section])
                                                               : QVariant();
}
