#pragma once

#include "reportstore/storeplace.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Settings > Where Reports Are Kept: the file on this computer, or the
// school's PostgreSQL database. It only gathers the place; the board tries
// the connection once OK is pressed and tells how it went in its status
// line. OK is refused while the place is incomplete, with the reason shown
// and the field to fix focused.
//
// There is no password field: the board never stores one (libpq reads it
// from ~/.pgpass or pg_service.conf).
class StorePlaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StorePlaceDialog(const StorePlace &current, QWidget *parent = nullptr);
    StorePlace place() const;

    void accept() override;

private:
    void showChoice();
    QWidget *fieldToFix(const StorePlace &place) const;

    StorePlace m_current;
    QRadioButton *m_radioThisComputer = nullptr;
    QRadioButton *m_radioSchool = nullptr;
    QLabel *m_labelPath = nullptr;
    QWidget *m_schoolFields = nullptr;
    QLineEdit *m_editHost = nullptr;
    QSpinBox *m_spinPort = nullptr;
    QLineEdit *m_editDatabase = nullptr;
    QLineEdit *m_editUser = nullptr;
    QLineEdit *m_editService = nullptr;
    QComboBox *m_comboTls = nullptr;
    QWidget *m_problem = nullptr;
    QLabel *m_labelProblem = nullptr;
};
