#pragma once

#include "reportstore/reportstore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The kept reports as a table: a view over the store, not a copy of it.
// Rows come in pages as the view scrolls (canFetchMore/fetchMore), sorting
// is done by the store over every report kept, and the filter is the
// store's: the table holds only what has been scrolled to, however many
// reports the file keeps.
class ReportsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum ColumnIndex { ReceivedColumn, ComputerColumn, PupilColumn, DrillColumn, ScoreColumn, ClassroomColumn, ColumnCount };
    static constexpr int kPageRows = 1000;

    // The store must outlive the model; nothing is read before setStore().
    explicit ReportsModel(QObject *parent = nullptr);

    void setStore(const ReportStore *store);
    void setFilter(const ReportStore::Filter &filter);
    // The names the teacher gave computers ("Desk 4"), shown in place of
    // their addresses; the address stays in the tooltip.
    void setDeskNames(const QHash<QString, QString> &desks);
    ReportStore::Filter filter() const { return m_filter; }
    ReportStore::Order order() const { return m_order; }
    // The kept report shown in a row, by its id; 0 for no row.
    qint64 idAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0; }
    // How many reports the filter selects in all.
    qint64 total() const { return m_total; }

    // Reads the rows shown again, for reports that arrived: the rows already
    // scrolled to stay loaded and new ones come in where they sort.
    void refresh();
    // The same, when every report kept after the report `arrivedAfter` is
    // known: the total is counted on from them rather than asked of the
    // store, which counts every kept report again (tens of milliseconds at
    // 100,000 on a school's server, measured, at each refresh while reports
    // pour in).
    void refresh(qint64 arrivedAfter, const QList<ReportStore::Stored> &arrived);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static ReportStore::Column storeColumn(int column);

signals:
    // The total or the rows changed: for the line under the table.
    void shownChanged();

private:
    void reload();
    void refreshRows(qint64 total);
    void mergeRows(QList<ReportStore::Stored> arrived, qint64 total);
    void applyRows(QList<ReportStore::Stored> rows, qint64 total);

    const ReportStore *m_store = nullptr;
    ReportStore::Filter m_filter;
    ReportStore::Order m_order;
    QHash<QString, QString> m_desks;
    QList<ReportStore::Stored> m_rows;
    qint64 m_total = 0;
    // The highest id the total was counted up to.
    qint64 m_countedUpTo = 0;
};
