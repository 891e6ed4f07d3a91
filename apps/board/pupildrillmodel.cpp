/*
 * Shows one pupil's drills as a flat six-column table. setRows swaps in all rows under a model
 * reset. data answers two roles: text for the view, and raw values under kSortRole so that a
 * sorting proxy compares numbers, not strings.
 */
#include "board/pupildrillmodel.h"

#include "board/classsummary.h"
#include "report/visibletext.h"

namespace {

// ColumnCount, kept last, is the number of columns, and the order here is their order on screen.
enum Column { DrillColumn, RoundsColumn, PerfectColumn, BestColumn, LastColumn, TrendColumn, ColumnCount };

} // namespace

void PupilDrillModel::setRows(const QList<ReportStore::PupilDrill> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int PupilDrillModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PupilDrillModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PupilDrillModel::data(const QModelIndex &index, int role) const
{
    // Every other role, tooltips included, gets nothing.
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != kSortRole))
        return {};
    const ReportStore::PupilDrill &row = m_rows[index.row()];
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case DrillColumn:
        // Shown shortened to 80 characters, but sorted on the full drill name.
        return display ? QVariant(VisibleText::of(row.drill, 80)) : QVariant(row.drill);
    case RoundsColumn:
        return display ? QVariant(QString::number(row.rounds)) : QVariant(row.rounds);
    case PerfectColumn:
        return display ? QVariant(QString::number(row.perfectRounds)) : QVariant(row.perfectRounds);
    case BestColumn:
        return display ? QVariant(QString::number(row.bestScore)) : QVariant(row.bestScore);
    case LastColumn:
        // Sorts on the last score alone, so 7 of 10 comes above 6 of 6.
        return display ? QVariant(tr("%1 of %2").arg(row.lastScore).arg(row.lastOutOf)) : QVariant(row.lastScore);
    case TrendColumn:
        // Sorts on the later half's share minus the earlier's: 0.60 to 0.85 gives 0.25, which
        // comes above any fall.
        return display ? QVariant(trendText(row)) : QVariant(row.laterShare - row.earlierShare);
    default:
        return {};
    }
}

QVariant PupilDrillModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DrillColumn:
        return tr("Drill");
    case RoundsColumn:
        return tr("Rounds");
    case PerfectColumn:
        return tr("Perfect rounds");
    case BestColumn:
        return tr("Best score");
    case LastColumn:
        return tr("Last score");
    case TrendColumn:
        return tr("Trend over the term");
    default:
        return {};
    }
}
