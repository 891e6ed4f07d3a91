#pragma once

#include "board/classrecord.h"
#include "board/pupilprogress.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

// The class at a glance: a row per pupil, a column per drill played, each
// cell the pupil's last and best score and rounds of that drill, coloured by
// the share of questions answered right. The grid is worked out by
// ClassRecord; this only shows it.
class ClassGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum FixedColumn { PupilColumn, ClassroomColumn, RoundsColumn, LastPlayedColumn, FirstDrillColumn };
    // What the grid's proxy sorts by: names as people expect, a drill by
    // its share right, empty cells last.
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kPupilRole = Qt::UserRole + 1;
    // True for a pupil of a class list: they sort before names on no list.
    static constexpr int kListedRole = Qt::UserRole + 2;

    // Shares at or above these are green and amber; below, red.
    static constexpr double kGoodShare = 0.8;
    static constexpr double kFairShare = 0.5;
    static QColor shareColour(double share);

    using QAbstractTableModel::QAbstractTableModel;

    // `listedRooms`: the classrooms that have a class list, where a name on
    // no list is marked as such.
    void setGrid(const ClassRecord::Grid &grid, const QSet<QString> &listedRooms);
    const ClassRecord::Grid &grid() const { return m_grid; }
    ClassRecord::Pupil pupilAt(int row) const { return m_grid.pupils.value(row); }

    // The grid's text as a teacher reads one cell: "Last 7 of 10, best 9"
    // and "3 rounds" under it; empty with no rounds.
    static QString cellText(const ClassRecord::Cell &cell);
    static QString pupilText(const ClassRecord::Pupil &pupil, bool marked);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ClassRecord::Grid m_grid;
    QSet<QString> m_listedRooms;
};

// Sorts the grid by its sort role, comparing names by PupilName::lessThan,
// the class list's pupils before names on no list.
class ClassGridSorter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

