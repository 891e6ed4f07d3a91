/*
 * Lets a teacher edit each classroom's class list in one dialog and pull pupils' names out of CSV
 * files. The combo box picks the classroom, and m_shown names the classroom whose list the editor
 * holds. On each switch, keepShown writes the editor back into m_lists before showClassroom loads
 * the next list, so edits to several classrooms survive. lists() returns m_lists with the editor's
 * text laid over it. An import runs namesFromCsv, which splits the text with csvRows and picks a
 * column with columnNamed.
 */
#include "board/classlistdialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Scans the text and tracks whether it is inside quotes. Inside quotes, a doubled quote gives one
// quote, and separators and line breaks are kept as text. Outside quotes, a quote only opens
// quoting, wherever it stands in the cell. For example, a,"b ""c""" followed by a line break gives
// one row of a and b "c".
QList<QStringList> csvRows(const QString &text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            row.append(cell);
            cell.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // Skipping the \n after a \r stops a \r\n line end from adding an extra empty row.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            row.append(cell);
            cell.clear();
            rows.append(row);
            row.clear();
        } else {
            cell += c;
        }
    }
    // A last line is kept only if it holds something, so text that ends in a line break adds no
    // empty row.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

// Returns the first header column, scanning left to right, whose collapsed lower-case title equals
// any of the names, so "  First  Name " matches "first name". Returns -1 when none does.
qsizetype columnNamed(const QStringList &header, std::initializer_list<const char *> names)
{
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString title = header[i].simplified().toLower();
        for (const char *name : names) {
            if (title == QLatin1String(name))
                return i;
        }
    }
    return -1;
}

QStringList cleaned(const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

} // namespace

QStringList namesFromCsv(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A UTF-8 byte-order mark decodes to U+FEFF; left in, it would spoil the first header title.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // Only the first line decides the separator: "Name;Class" gives semicolons, while anything
    // with a comma, or with no semicolon, gives commas.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    const QChar separator =
        !firstLine.contains(QLatin1Char(',')) && firstLine.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    QList<QStringList> rows = csvRows(text, separator);
    if (rows.isEmpty())
        return {};
    const QStringList header = rows.first();
    QStringList names;
    // A whole-name column wins over first and last name columns, which win over the first column.
    const qsizetype whole = columnNamed(header, {"name", "pupil", "student", "pupil name", "student name", "full name"});
    const qsizetype first = columnNamed(header, {"first name", "first", "given name", "forename"});
    const qsizetype last = columnNamed(header, {"last name", "last", "surname", "family name"});
    if (whole >= 0) {
        // The header row is skipped. A row shorter than the header gives an empty name through
        // value(), and cleaned() drops it.
        for (qsizetype r = 1; r < rows.size(); ++r)
            names.append(rows[r].value(whole));
    } else if (first >= 0) {
        // When there is no last-name column, last is -1 and value() gives an empty string, which
        // the outer trim removes.
        for (qsizetype r = 1; r < rows.size(); ++r)
            names.append((rows[r].value(first).trimmed() + QLatin1Char(' ') + rows[r].value(last).trimmed()).trimmed());
    } else {
        // With no known header, the first line is taken as a name too.
        for (const QStringList &row : std::as_const(rows))
            names.append(row.value(0));
    }
    return cleaned(names);
}

ClassListDialog::ClassListDialog(const QStringList &classrooms, const QHash<QString, QStringList> &lists,
                                 const QString &current, QWidget *parent)
    : QDialog(parent)
    , m_lists(lists)
{
    setWindowTitle(tr("Class Lists"));
    auto *column = new QVBoxLayout(this);
    auto *choose = new QHBoxLayout;
    auto *labelClassroom = new QLabel(tr("&Classroom (program ID):"));
    m_comboClassroom = new QComboBox;
    m_comboClassroom->setObjectName(QStringLiteral("comboListClassroom"));
    m_comboClassroom->addItems(classrooms);
    labelClassroom->setBuddy(m_comboClassroom);
    choose->addWidget(labelClassroom);
    choose->addWidget(m_comboClassroom, 1);
    auto *labelNames = new QLabel(tr("The class's &pupils, one name a line. Names the pupils type that differ only in "
                                     "capitals, accents or spaces count as the same pupil."));
    labelNames->setWordWrap(true);
    m_editNames = new QPlainTextEdit;
    m_editNames->setObjectName(QStringLiteral("editClassList"));
    m_editNames->setTabChangesFocus(true);
    labelNames->setBuddy(m_editNames);
    auto *import = new QPushButton(tr("&Import from a CSV File..."));
    import->setObjectName(QStringLiteral("buttonImportCsv"));
    import->setAutoDefault(false);
    m_labelImport = new QLabel;
    m_labelImport->setTextFormat(Qt::PlainText);
    m_labelImport->setWordWrap(true);
    auto *importRow = new QHBoxLayout;
    importRow->addWidget(import);
    importRow->addWidget(m_labelImport, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    column->addLayout(choose);
    column->addWidget(labelNames);
    column->addWidget(m_editNames, 1);
    column->addLayout(importRow);
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Import a Class List"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            tr("Comma-separated values (*.csv *.txt);;All files (*)"));
        if (!path.isEmpty())
            importCsv(path);
    });
    // The signal brings the new classroom while m_shown still names the old one, so the old list
    // is saved before the editor's text is replaced.
    connect(m_comboClassroom, &QComboBox::currentTextChanged, this, [this](const QString &classroom) {
        keepShown();
        showClassroom(classroom);
    });
    // A current classroom not in the box falls back to the first one. showClassroom is called
    // directly because setting the index emits nothing when the index does not change.
    const int index = m_comboClassroom->findText(current);
    m_comboClassroom->setCurrentIndex(index >= 0 ? index : 0);
    showClassroom(m_comboClassroom->currentText());
    const int em = fontMetrics().height();
    resize(em * 28, em * 30);
}

// An empty classroom, which happens when none are given, disables the editor; keepShown and
// lists() then store nothing for it.
void ClassListDialog::showClassroom(const QString &classroom)
{
    m_shown = classroom;
    m_editNames->setPlainText(m_lists.value(classroom).join(QLatin1Char('\n')));
    m_editNames->setEnabled(!classroom.isEmpty());
    m_labelImport->clear();
}

void ClassListDialog::keepShown()
{
    if (!m_shown.isEmpty())
        m_lists.insert(m_shown, cleaned(m_editNames->toPlainText().split(QLatin1Char('\n'))));
}

// OK needs no classroom switch to keep the last edits, because this lays the editor's text over a
// copy of m_lists.
QHash<QString, QStringList> ClassListDialog::lists() const
{
    QHash<QString, QStringList> lists = m_lists;
    if (!m_shown.isEmpty())
        lists.insert(m_shown, cleaned(m_editNames->toPlainText().split(QLatin1Char('\n'))));
    return lists;
}

// Appends the file's names to the editor's names, skipping exact repeats, including repeats within
// the file. With Ann and Bob shown and a file of Ann, Cy, Cy, only Cy is added and the label
// reports 1 name. The result goes to the editor, not m_lists, so it is kept like a typed edit.
bool ClassListDialog::importCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_labelImport->setText(tr("%1 could not be read: %2.").arg(path, file.errorString()));
        return false;
    }
    const QStringList names = namesFromCsv(file.readAll());
    if (names.isEmpty()) {
        m_labelImport->setText(tr("%1 holds no names.").arg(path));
        return false;
    }
    QStringList shown = cleaned(m_editNames->toPlainText().split(QLatin1Char('\n')));
    int added = 0;
    for (const QString &name : names) {
        if (!shown.contains(name)) {
            shown.append(name);
            ++added;
        }
    }
    m_editNames->setPlainText(shown.join(QLatin1Char('\n')));
    m_labelImport->setText(added == 1 ? tr("1 name added from %1.").arg(path)
                                      : tr("%1 names added from %2.").arg(added).arg(path));
    return true;
}
