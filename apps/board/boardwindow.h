#pragma once

#include "reportstore/reportstore.h"

#include <QMainWindow>
#include <QSet>
#include <QStringList>

class BoardIngest;
class PrintService;
class PupilDrillModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QSortFilterProxyModel;
class QTabWidget;
class QThread;
class QTableView;
class QTimer;
class ReportsModel;

// Tillwise Class Board: the teacher's window onto the reports of the
// program IDs the teacher typed. A status area says what the board hears
// and keeps; the Reports tab lists every kept report (newest first, sorted
// by any column over all of them, filtered by pupil, drill and days); the
// Pupils tab shows one pupil's drills. Exports the selection as CSV and
// prints a class summary through the program's print service.
//
// The window only shows: hearing, queueing and writing are BoardIngest's,
// and the table is a view of ReportsModel over the store. Reports arrive
// faster than a window can redraw, so the table is read again at most a
// few times a second.
class BoardWindow : public QMainWindow
{
    Q_OBJECT

public:
    BoardWindow(const QString &databasePath, PrintService &printing, QWidget *parent = nullptr);
    ~BoardWindow() override;

    // The program IDs heard; kept in the user's settings.
    QStringList programIds() const;
    void setProgramIds(const QStringList &ids);

    // What the board tells the teacher: what it hears and from whom, and
    // whatever keeps reports from being kept, with what to do.
    QString statusText() const;

    // The reports the live table's filters select, as CSV; false when the
    // file cannot be written.
    bool exportCsv(const QString &path) const;
    // The class summary of the filtered days onto the print service's page.
    // The summary is read first, off the window's thread; the print dialog
    // opens when it is ready, and summaryPrinted() follows.
    void printSummary();

    // Takes the queued reports into the database now and shows them (tests,
    // closing).
    void storeQueued();

    // Closing by a logout or a signal: keeps what is queued and asks nothing.
    void closeForSession();

signals:
    void summaryPrinted();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void storeReadable();
    void reportsStored(int added, const QStringList &names, const QStringList &drills);
    void refreshTable();
    void refreshChoices();
    void refreshPupilView();
    void showStatus();
    void showShown();
    ReportStore::Filter currentFilter() const;
    void askForProgramIds();
    void askForCsvFile();

    PrintService &m_printing;
    ReportStore m_store;
    BoardIngest *m_ingest = nullptr;
    bool m_tableStale = false;
    bool m_pupilViewStale = false;
    bool m_closingForSession = false;
    QSet<QString> m_knownPupils;
    QSet<QString> m_knownDrills;

    QLabel *m_labelStatus = nullptr;
    QTabWidget *m_tabsBoard = nullptr;
    QComboBox *m_comboPupil = nullptr;
    QComboBox *m_comboDrill = nullptr;
    QCheckBox *m_checkDays = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QTableView *m_tableReports = nullptr;
    QLabel *m_labelShown = nullptr;
    QComboBox *m_comboPupilView = nullptr;
    QTableView *m_tablePupil = nullptr;
    ReportsModel *m_reportsModel = nullptr;
    PupilDrillModel *m_pupilModel = nullptr;
    QSortFilterProxyModel *m_pupilSorted = nullptr;
    QAction *m_actionProgramIds = nullptr;
    QAction *m_actionExportCsv = nullptr;
    QAction *m_actionPrintSummary = nullptr;
    QAction *actionQuit = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QThread *m_summaryThread = nullptr;
};
