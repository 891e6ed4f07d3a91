/*
 * Lets the teacher edit the name shown for each computer that has sent a report. DeskNamesModel
 * keeps two parallel lists, row i holding a computer's address and its name, fills them from the
 * given hash and turns them back into one with names(). Only the name column can be edited, and
 * each edit is squeezed to one line before it is stored. DeskNamesDialog shows the model in a
 * table with OK and Cancel, and its names() reads the model's current lists.
 */
#include "board/desknamesdialog.h"

#include "report/visibletext.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

// A desk's name is the teacher's, but it is shown in narrow columns and
// printed: a line's worth is plenty.
constexpr qsizetype kLongestDeskName = 40;

} // namespace

DeskNamesModel::DeskNamesModel(const QStringList &computers, const QHash<QString, QString> &names, QObject *parent)
    : QAbstractTableModel(parent)
    , m_computers(computers)
{
    // A computer with no entry in names gets an empty string, since QHash::value returns a default
    // QString, so both lists stay the same length.
    for (const QString &computer : computers)
        m_names.append(names.value(computer));
}

QHash<QString, QString> DeskNamesModel::names() const
{
    QHash<QString, QString> names;
    // Every row goes back in, empty names too; if a computer is listed twice, the later row's name
    // wins because insert replaces.
    for (qsizetype i = 0; i < m_computers.size(); ++i)
        names.insert(m_computers[i], m_names[i]);
    return names;
}

int DeskNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_computers.size());
}

int DeskNamesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeskNamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_computers.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The edit role returns the same text as display, so the editor opens on the current name; the
    // address is cut to 60 characters only here, while m_computers keeps it whole for names().
    return index.column() == AddressColumn ? VisibleText::of(m_computers[index.row()], 60) : m_names[index.row()];
}

bool DeskNamesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // simplified() turns line breaks and runs of spaces into single spaces before the cut to 40,
    // so "  Desk\n4 " is stored as "Desk 4".
    if (!index.isValid() || index.column() != NameColumn || role != Qt::EditRole)
        return false;
    // Shown as plain text everywhere; kept to one line of sensible length.
    m_names[index.row()] = VisibleText::of(value.toString().simplified(), kLongestDeskName);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags DeskNamesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DeskNamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == AddressColumn ? tr("Computer") : tr("Name shown");
}

DeskNamesDialog::DeskNamesDialog(const QStringList &computers, const QHash<QString, QString> &names, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Desk Names"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(computers.isEmpty()
                                 ? tr("No computer has sent a report yet. Each computer appears here once it has.")
                                 : tr("Give a computer a name (\"Desk 4\") and the board shows it in place of the "
                                      "computer's address. The CSV export keeps the address too."));
    label->setWordWrap(true);
    m_model = new DeskNamesModel(computers, names, this);
    auto *table = new QTableView;
    table->setObjectName(QStringLiteral("tableDesks"));
    table->setModel(m_model);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // Typing on a cell starts editing, and with tab navigation off Tab leaves the table for the
    // buttons instead of walking through its cells.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setTabKeyNavigation(false);
    // About 22 digit widths in the dialog's font; the stretched name column takes the rest.
    table->setColumnWidth(DeskNamesModel::AddressColumn, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
    // The first name cell is current so the teacher can type a name at once; with no computers
    // there is no such cell.
    if (!computers.isEmpty())
        table->setCurrentIndex(m_model->index(0, DeskNamesModel::NameColumn));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(label);
    column->addWidget(table, 1);
    column->addWidget(buttons);
    const int em = fontMetrics().height();
    // Sized in line heights, so the dialog grows with the font.
    resize(em * 26, em * 22);
}
