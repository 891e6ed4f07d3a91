#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

class QComboBox;
class QLabel;
class QPlainTextEdit;

// The class lists, one a classroom (program ID): names typed or pasted one a
// line, or taken from a spreadsheet's CSV file. The teacher changes the
// lists of any classrooms and OK keeps them all.
class ClassListDialog : public QDialog
{
    Q_OBJECT

public:
    ClassListDialog(const QStringList &classrooms, const QHash<QString, QStringList> &lists,
                    const QString &current, QWidget *parent = nullptr);

    // Every classroom's list as it stands, blank lines and blanks around
    // names left out.
    QHash<QString, QStringList> lists() const;

    // Reads the file and adds its names to the list shown; false (and the
    // reason in the dialog) when it holds none.
    bool importCsv(const QString &path);

private:
    void showClassroom(const QString &classroom);
    void keepShown();

    QHash<QString, QStringList> m_lists;
    QString m_shown;
    QComboBox *m_comboClassroom = nullptr;
    QPlainTextEdit *m_editNames = nullptr;
    QLabel *m_labelImport = nullptr;
};

// The pupils' names in a CSV file as a school's office or a spreadsheet
// writes it: the column headed "name", "pupil" or "student" (any case); or
// "first name" and "last name" put together; or else the first column of
// every line. Quoted cells may hold commas, doubled quotes and line breaks;
// semicolons separate cells where no comma does. A byte-order mark and
// blank names are left out.
QStringList namesFromCsv(const QByteArray &bytes);
