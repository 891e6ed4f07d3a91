#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QStringList>

// The computers that have sent reports, by address, and the name the
// teacher gives each ("Desk 4"); the second column is edited in place.
class DeskNamesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { AddressColumn, NameColumn, ColumnCount };

    DeskNamesModel(const QStringList &computers, const QHash<QString, QString> &names, QObject *parent = nullptr);
    QHash<QString, QString> names() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_computers;
    QStringList m_names;
};

class DeskNamesDialog : public QDialog
{
    Q_OBJECT

public:
    DeskNamesDialog(const QStringList &computers, const QHash<QString, QString> &names, QWidget *parent = nullptr);
    // Every computer's name, empty where it has none.
    QHash<QString, QString> names() const { return m_model->names(); }

private:
    DeskNamesModel *m_model = nullptr;
};
