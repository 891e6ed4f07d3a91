/*
 * Turns a ClassRecord::Grid into table cells and sorts them. Each row is a pupil: four fixed
 * columns (pupil, classroom, rounds, last played) come first, then one column for each drill, each
 * showing last and best score on a pale colour for the share right. setGrid either changes figures
 * in place or resets the model. Besides what the view shows, data() answers kSortRole, kListedRole
 * and kPupilRole. ClassGridSorter reads the first two: in ascending order by name, listed pupils
 * come first, and names are compared with PupilName::lessThan.
 */
#include "board/classgridmodel.h"

#include "report/reportwire.h"
#include "report/visibletext.h"
#include "reportstore/pupilname.h"

#include <QBrush>
#include <QFont>

#include <algorithm>

// For example, a share of 0.8 is green (at kGoodShare), 0.65 is amber, and 0.49 is red; exactly
// kFairShare is amber.
QColor ClassGridModel::shareColour(double share)
{
    // Pale, so the black figures on them keep a contrast above 12:1; the
    // figures, not the colour, carry the result for a teacher who cannot
    // tell red from green.
    if (share >= kGoodShare)
        return QColor(0xc8, 0xe6, 0xc9);
    if (share >= kFairShare)
        return QColor(0xff, 0xec, 0xb3);
    return QColor(0xf8, 0xc8, 0xc8);
}

void ClassGridModel::setGrid(const ClassRecord::Grid &grid, const QSet<QString> &listedRooms)
{
    // Pupils match on programId, key, name and onList only, so a change in anything else, such as
    // spellings, still counts as the same shape and is picked up by data() after dataChanged.
    const auto samePupil = [](const ClassRecord::Pupil &a, const ClassRecord::Pupil &b) {
        return a.programId == b.programId && a.key == b.key && a.name == b.name && a.onList == b.onList;
    };
    // The four-iterator std::equal also compares the lengths, so a pupil added or dropped forces a
    // reset.
    const bool sameShape = grid.drills == m_grid.drills && listedRooms == m_listedRooms
                           && std::equal(grid.pupils.cbegin(), grid.pupils.cend(), m_grid.pupils.cbegin(),
                                         m_grid.pupils.cend(), samePupil);
    // An empty grid never takes this branch: index(rowCount() - 1, ...) would then ask for row -1.
    if (sameShape && !grid.pupils.isEmpty()) {
        // The same pupils and drills with new figures: the cells change in
        // place, so the teacher keeps the row chosen and the place scrolled
        // to while reports arrive.
        m_grid = grid;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // A reset is needed whenever rows or drill columns change, because columnCount and the headers
    // both depend on m_grid and m_listedRooms.
    beginResetModel();
    m_grid = grid;
    m_listedRooms = listedRooms;
    endResetModel();
}

QString ClassGridModel::cellText(const ClassRecord::Cell &cell)
{
    // No rounds gives an empty cell, and data() also gives it no background or foreground.
    if (cell.rounds == 0)
        return {};
    // For example, last 7 of 10, best 9 and 3 rounds give "Last 7 of 10, best 9" with
    // roundsText(3) on the next line; the best score's out-of is shown only in the tooltip.
    return tr("Last %1 of %2, best %3\n%4")
        .arg(cell.lastScore)
        .arg(cell.lastOutOf)
        .arg(cell.bestScore)
        .arg(roundsText(cell.rounds));
}

QString ClassGridModel::pupilText(const ClassRecord::Pupil &pupil, bool marked)
{
    const QString name = VisibleText::of(pupil.name, kLongestPupilName);
    return marked ? tr("%1 (not on the class list)").arg(name) : name;
}

int ClassGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_grid.pupils.size());
}

int ClassGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FirstDrillColumn + int(m_grid.drills.size());
}

QVariant ClassGridModel::data(const QModelIndex &index, int role) const
{
    // The row check stops a stale index from reading past m_grid.pupils.
    if (!index.isValid() || index.row() >= m_grid.pupils.size())
        return {};
    const int row = index.row();
    const ClassRecord::Pupil &pupil = m_grid.pupils[row];
    const int column = index.column();
    if (column >= FirstDrillColumn) {
        // Drill columns start after the fixed ones, so column FirstDrillColumn is drills[0].
        const ClassRecord::Cell &cell = m_grid.cells[row][column - FirstDrillColumn];
        switch (role) {
        case Qt::DisplayRole:
            return cellText(cell);
        case Qt::BackgroundRole:
            return cell.rounds > 0 ? QVariant(QBrush(shareColour(cell.share()))) : QVariant();
        case Qt::ForegroundRole:
            return cell.rounds > 0 ? QVariant(QBrush(Qt::black)) : QVariant();
        case Qt::ToolTipRole:
            if (cell.rounds == 0)
                return tr("No rounds of %1 in these days").arg(gridDrillName(m_grid.drills[column - FirstDrillColumn]));
            // The first arg() call fills %1 to %3 at once; each later arg() then fills the lowest
            // marker left, which ends with %9. The % after %9 stays as literal text.
            return tr("%1, %2: %3; last score %4 of %5 (%6), best score %7 of %8; %9% of the questions right")
                .arg(VisibleText::of(pupil.name, kLongestPupilName), gridDrillName(m_grid.drills[column - FirstDrillColumn]),
                     roundsText(cell.rounds))
                .arg(cell.lastScore)
                .arg(cell.lastOutOf)
                .arg(cell.lastAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                .arg(cell.bestScore)
                .arg(cell.bestOutOf)
                .arg(qRound(cell.share() * 100));
        // A share of 0.7 with a last score of 7 gives 707, and with 9 gives 709, so equal shares
        // are ordered by the last score.
        case kSortRole:
            // An empty cell sorts below every played one (ClassGridSorter).
            return cell.rounds > 0 ? QVariant(cell.share() * 1000 + cell.lastScore) : QVariant();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    // A name is marked only when its classroom has a class list; in a classroom without a list, no
    // name is marked.
    const bool marked = !pupil.onList && m_listedRooms.contains(pupil.programId);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case PupilColumn:
            return pupilText(pupil, marked);
        case ClassroomColumn:
            return VisibleText::of(pupil.programId, 40);
        case RoundsColumn:
            return m_grid.roundsOf(row);
        case LastPlayedColumn: {
            const QDateTime last = m_grid.lastPlayed(row);
            return last.isValid() ? last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : tr("not yet");
        }
        default:
            return {};
        }
    case Qt::FontRole:
        if (column == PupilColumn && marked) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        // A pupil typed in several spellings gets the spellings tooltip even when marked.
        if (column == PupilColumn && pupil.spellings.size() > 1)
            return tr("Typed as: %1").arg(VisibleText::of(pupil.spellings.join(QStringLiteral(", ")), 400));
        if (column == PupilColumn && marked)
            return tr("This name is on no class list. Right-click to merge it into a pupil of the list.");
        return {};
    case kSortRole:
        switch (column) {
        case PupilColumn:
            return pupil.name;
        case ClassroomColumn:
            return pupil.programId;
        case RoundsColumn:
            return m_grid.roundsOf(row);
        case LastPlayedColumn:
            return m_grid.lastPlayed(row);
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        return column == RoundsColumn ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case kPupilRole:
        return row;
    case kListedRole:
        return pupil.onList;
    default:
        return {};
    }
}

QVariant ClassGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Names and classrooms sort A to Z on the first click; rounds, dates and drill columns sort
    // highest first.
    if (role == Qt::InitialSortOrderRole)
        return section == PupilColumn || section == ClassroomColumn ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (section) {
    case PupilColumn:
        return tr("Pupil");
    case ClassroomColumn:
        return tr("Classroom");
    case RoundsColumn:
        return tr("Rounds");
    case LastPlayedColumn:
        return tr("Last played");
    default:
        // Any section beyond the drills has no header.
        if (section - FirstDrillColumn < m_grid.drills.size()) {
            const QString drill = m_grid.drills[section - FirstDrillColumn];
            return role == Qt::ToolTipRole ? VisibleText::of(drill, 80) : VisibleText::of(gridDrillName(drill), 80);
        }
        return {};
    }
}

bool ClassGridSorter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Listed pupils are grouped first only under the pupil column; other columns sort on their
    // values alone.
    if (left.column() == ClassGridModel::PupilColumn) {
        const bool leftListed = left.data(ClassGridModel::kListedRole).toBool();
        if (leftListed != right.data(ClassGridModel::kListedRole).toBool())
            return leftListed;
    }
    const QVariant a = left.data(ClassGridModel::kSortRole);
    const QVariant b = right.data(ClassGridModel::kSortRole);
    // Only the pupil and classroom columns give strings.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return PupilName::lessThan(a.toString(), b.toString());
    // A cell with nothing in it sorts below every played one.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    // This compares the remaining numbers and date-times by value.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}
