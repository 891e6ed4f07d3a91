#pragma once

#include "reportstore/reportstore.h"

#include <QAbstractTableModel>
#include <QList>

// One pupil's drills over the chosen days, a row each: rounds, perfect
// rounds, best and last score and the trend. A pupil has a handful of
// drills, so the rows are held here and a proxy sorts them by sortRole.
class PupilDrillModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kSortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<ReportStore::PupilDrill> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ReportStore::PupilDrill> m_rows;
};
