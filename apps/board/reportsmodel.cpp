#include "board/reportsmodel.h"

#include "report/reportwire.h"
#include "report/visibletext.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

constexpr ReportStore::Column kColumns[] = {ReportStore::Column::Received, ReportStore::Column::Computer,
                                            ReportStore::Column::Pupil, ReportStore::Column::Drill,
                                            ReportStore::Column::Score, ReportStore::Column::Classroom};
static_assert(std::size(kColumns) == ReportsModel::ColumnCount);

} // namespace

ReportsModel::ReportsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ReportStore::Column ReportsModel::storeColumn(int column)
{
    return column >= 0 && column < ColumnCount ? kColumns[column] : ReportStore::Column::Received;
}

void ReportsModel::setStore(const ReportStore *store)
{
    // The same store opened again (the board has checked its file): the
    // rows scrolled to stay, read afresh.
    if (store && store == m_store) {
        refresh();
        return;
    }
    m_store = store;
    reload();
}

void ReportsModel::setFilter(const ReportStore::Filter &filter)
{
    // The same filter again keeps the rows scrolled to.
    if (m_store && filter == m_filter)
        return;
    m_filter = filter;
    reload();
}

void ReportsModel::setDeskNames(const QHash<QString, QString> &desks)
{
    m_desks = desks;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ComputerColumn), index(int(m_rows.size()) - 1, ComputerColumn));
}

void ReportsModel::sort(int column, Qt::SortOrder order)
{
    m_order = {storeColumn(column), order == Qt::AscendingOrder};
    reload();
}

void ReportsModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    if (m_store) {
        // Counted before the rows are read, so that the rows hold every
        // report up to the one counted to: those after it arrive later.
        m_total = m_store->count(m_filter, &m_countedUpTo);
        m_rows = m_store->listed(m_filter, m_order, kPageRows);
    }
    endResetModel();
    emit shownChanged();
}

namespace {

// Whether the filter selects the report, as the store's own filter does.
bool matches(const ReportStore::Filter &filter, const ReportStore::Stored &report)
{
    const qint64 at = report.received.toMSecsSinceEpoch();
    return (filter.pupil.isEmpty() || report.name == filter.pupil)
           && (filter.names.isEmpty() || filter.names.contains(report.name))
           && (filter.drill.isEmpty() || report.drill == filter.drill)
           && (filter.programId.isEmpty() || report.programId == filter.programId)
           && (!filter.from.isValid() || at >= filter.from.startOfDay().toMSecsSinceEpoch())
           && (!filter.to.isValid() || at < filter.to.addDays(1).startOfDay().toMSecsSinceEpoch());
}

} // namespace

void ReportsModel::refresh(qint64 arrivedAfter, const QList<ReportStore::Stored> &arrived)
{
    if (!m_store)
        return;
    // Reports kept since the count that these do not include: counted anew.
    if (arrivedAfter > m_countedUpTo) {
        refresh();
        return;
    }
    qint64 total = m_total;
    QList<ReportStore::Stored> selected;
    for (const ReportStore::Stored &report : arrived) {
        if (report.id > m_countedUpTo && matches(m_filter, report)) {
            ++total;
            selected.append(report);
        }
    }
    // The rows shown are the first of the order, all of them or a page and
    // more: the reports that arrived sort in among them as the store sorts
    // them, and nothing the store holds beyond them can come before. In the
    // order of arrival, the one a board is watched in, that is a merge here
    // rather than the page read again from the store at each report (a
    // thousand rows on the window's thread, several times a second while a
    // school's reports pour in). The other orders sort text as the store's
    // collation does, and are read again.
    const bool prefix = m_rows.size() >= kPageRows || m_rows.size() == m_total;
    for (const ReportStore::Stored &report : arrived)
        m_countedUpTo = std::max(m_countedUpTo, report.id);
    if (m_order.column == ReportStore::Column::Received && prefix)
        mergeRows(std::move(selected), total);
    else
        refreshRows(total);
}

void ReportsModel::mergeRows(QList<ReportStore::Stored> arrived, qint64 total)
{
    // The store's order: the time received, then the id, both one way.
    const bool ascending = m_order.ascending;
    const auto before = [ascending](const ReportStore::Stored &a, const ReportStore::Stored &b) {
        const qint64 atA = a.received.toMSecsSinceEpoch();
        const qint64 atB = b.received.toMSecsSinceEpoch();
        if (atA != atB)
            return ascending ? atA < atB : atA > atB;
        return ascending ? a.id < b.id : a.id > b.id;
    };
    // A report kept while the rows were read is among them already.
    QSet<qint64> shown;
    shown.reserve(m_rows.size());
    for (const ReportStore::Stored &row : std::as_const(m_rows))
        shown.insert(row.id);
    arrived.removeIf([&shown](const ReportStore::Stored &report) { return shown.contains(report.id); });
    std::sort(arrived.begin(), arrived.end(), before);

    const int loaded = int(m_rows.size());
    QList<ReportStore::Stored> rows;
    rows.reserve(m_rows.size() + arrived.size());
    std::merge(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()),
               std::make_move_iterator(arrived.begin()), std::make_move_iterator(arrived.end()),
               std::back_inserter(rows), before);
    // As many rows as reading the page again would give.
    rows.resize(std::min<qsizetype>(rows.size(), std::max(loaded, kPageRows)));
    applyRows(std::move(rows), total);
}

void ReportsModel::refresh()
{
    if (!m_store)
        return;
    refreshRows(m_store->count(m_filter, &m_countedUpTo));
}

void ReportsModel::refreshRows(qint64 total)
{
    applyRows(m_store->listed(m_filter, m_order, std::max(int(m_rows.size()), kPageRows)), total);
}

void ReportsModel::applyRows(QList<ReportStore::Stored> rows, qint64 total)
{
    const int loaded = int(m_rows.size());
    m_total = total;
    const int now = int(rows.size());
    // The view keeps its scroll position and selection: rows are added or
    // taken at the end and the rest change in place.
    if (now > loaded) {
        beginInsertRows({}, loaded, now - 1);
        m_rows = std::move(rows);
        endInsertRows();
    } else if (now < loaded) {
        beginRemoveRows({}, now, loaded - 1);
        m_rows = std::move(rows);
        endRemoveRows();
    } else {
        m_rows = std::move(rows);
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1), {Qt::DisplayRole});
    emit shownChanged();
}

int ReportsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReportsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ReportStore::Stored &row = m_rows[index.row()];
    if (role == Qt::ToolTipRole && index.column() == ComputerColumn && m_desks.contains(row.computer))
        return VisibleText::of(row.computer, 40);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ReceivedColumn:
        return row.received.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ComputerColumn:
        return VisibleText::of(m_desks.value(row.computer, row.computer), 40);
    case ClassroomColumn:
        return VisibleText::of(row.programId, 40);
    case PupilColumn:
        return VisibleText::of(row.name, kLongestPupilName);
    case DrillColumn:
        return VisibleText::of(row.drill, 80);
    case ScoreColumn:
        return tr("%1 of %2").arg(row.score).arg(row.outOf);
    default:
        return {};
    }
}

QVariant ReportsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::InitialSortOrderRole)
        // A column's first click: names from A, the newest and the lowest
        // scores first.
        return section == ReceivedColumn ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ReceivedColumn:
        return tr("Received");
    case ComputerColumn:
        return tr("Computer");
    case PupilColumn:
        return tr("Pupil");
    case DrillColumn:
        return tr("Drill");
    case ScoreColumn:
        return tr("Score");
    case ClassroomColumn:
        return tr("Classroom");
    default:
        return {};
    }
}

bool ReportsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_store && m_rows.size() < m_total;
}

void ReportsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const QList<ReportStore::Stored> more = m_store->listed(m_filter, m_order, kPageRows, m_rows.size());
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size()) - 1);
    m_rows.append(more);
    endInsertRows();
    emit shownChanged();
}
