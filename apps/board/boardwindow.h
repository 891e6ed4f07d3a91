#pragma once

#include "board/classrecord.h"
#include "board/pupilprogress.h"
#include "reportstore/reportstore.h"

#include <QMainWindow>
#include <QList>
#include <QStringList>

class BoardHelpDialog;
class BoardIngest;
class ClassGridModel;
class ClassGridSorter;
class PrintService;
class ProgressChartView;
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
// and keeps. Above the views, the classroom and the days they show; the
// Class tab is the class at a glance (pupils by drills, who has not played
// yet), the Reports tab lists every kept report (sorted by any column over
// all of them, filtered by pupil and drill), the Pupils tab shows one
// pupil's drills. Exports as CSV and prints a class summary through the
// program's print service.
//
// The window only shows: hearing, queueing and writing are BoardIngest's,
// the table is a view of ReportsModel over the store, and the pupils are
// ClassRecord's, read once off the window's thread and then added to as
// reports are kept. Reports arrive faster than a window can redraw, so the
// views are read again at most a few times a second.
class BoardWindow : public QMainWindow
{
    Q_OBJECT

public:
    BoardWindow(const QString &databasePath, PrintService &printing, QWidget *parent = nullptr);
    // The file, or the school's database every classroom's board shares.
    BoardWindow(const StorePlace &place, PrintService &printing, QWidget *parent = nullptr);
    // An old term's archive, shown read-only: nothing is heard or kept.
    struct ArchiveFile
    {
        QString path;
    };
    BoardWindow(const ArchiveFile &archive, PrintService &printing, QWidget *parent = nullptr);
    bool isArchive() const { return !m_ingest; }
    ~BoardWindow() override;

    // The program IDs heard; kept in the user's settings.
    QStringList programIds() const;
    void setProgramIds(const QStringList &ids);

    // What the board tells the teacher: what it hears and from whom, and
    // whatever keeps reports from being kept, with what to do.
    QString statusText() const;

    // The reports the live table shows, in its order, as CSV; false when
    // the file cannot be written.
    bool exportCsv(const QString &path) const;
    // The class grid as shown (its order, classroom and days) as CSV.
    bool exportGridCsv(const QString &path) const;
    // The class summary of the chosen classroom and days onto the print
    // service's page, once every kept report has been read; the print
    // dialog opens then, and summaryPrinted() follows.
    void printSummary();

    // What the teacher says of the class, kept with the reports; false
    // (and the reason on the status line) when the file cannot take it.
    bool setClassList(const QString &programId, const QStringList &names);
    bool mergePupil(const ClassRecord::Pupil &variant, const QString &listedPupil);
    bool separatePupil(const ClassRecord::Pupil &pupil);
    bool setDeskName(const QString &computer, const QString &name);

    // The class as the views show it, once read.
    const ClassRecord &classRecord() const { return m_record; }
    bool isClassRead() const { return m_recordRead && !m_recordThread; }

    // A pupil's page for parents, or the whole class's (the grid's pupils,
    // in its order) in one print job.
    void printParentsPages(bool wholeClass);

    // Removing reports asks first (in the menus) and can be undone until
    // the board closes; the answers come as reportsRemoved() and
    // removalUndone().
    void removeReports(const QList<qint64> &ids);
    void undoRemoval();
    bool canUndoRemoval() const { return !m_removals.isEmpty(); }

    // A new term: the kept reports go into an archive file at `path` and
    // the board starts empty; termStarted() says how it went.
    void startNewTerm(const QString &path);

    // Takes the queued reports into the database now and shows them (tests,
    // closing).
    void storeQueued();

    // Closing by a logout or a signal: keeps what is queued and asks nothing.
    void closeForSession();

    // Where reports are kept from now on; what is queued goes there too,
    // and the views show what that place holds once it is open.
    StorePlace storePlace() const;
    void setStorePlace(const StorePlace &place);
    // Copies a class board's file into the school's database; the answer
    // comes as reportsImported().
    void addReportsFromFile(const QString &path);

signals:
    void summaryPrinted();
    // The class record has been read (again) and the views show it.
    void classRead();
    void parentsPagesPrinted();
    void reportsRemoved(int count);
    void removalUndone(int count);
    void termStarted(bool ok, const QString &message);
    void reportsImported(const ReportStore::ImportResult &result);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QWidget *buildClassPage();
    QWidget *buildReportsPage();
    QWidget *buildPupilsPage();
    void buildMenus();
    void showArchive(const QString &path);
    void fitToScreen();
    ReportStore::Source source() const;
    QList<DrillProgress> progressOf(const ClassRecord::Pupil &pupil, const ClassRecord::Scope &scope) const;
    void askForNewTerm();
    void askForOldTerm();
    void askToRemoveSelected();
    void askToRemovePupil(const ClassRecord::Pupil &pupil);
    void showHelp();
    void storeChanged();
    void storeReadable();
    void readClass();
    void classReadDone();
    void reportsStored(int added, const QStringList &names, const QStringList &drills);
    void refreshTable();
    void refreshChoices();
    void refreshClassViews();
    void refreshPupilView();
    void showStatus();
    void showShown();
    void showNotPlayed();
    void scopeChanged();
    void setupChanged();
    bool keepSetup(const AddResult &result, const QString &what);
    ClassRecord::Scope currentScope() const;
    ReportStore::Filter currentFilter() const;
    QString daysText() const;
    QString classText() const;
    ClassRecord::Pupil pupilFromChoice(const QComboBox *combo) const;
    void askForProgramIds();
    void askForClassLists();
    void askForDeskNames();
    void askForStorePlace();
    void askForBoardFile();
    void placeChosen();
    void askForCsvFile();
    void askForGridCsvFile();
    void showGridMenu(const QPoint &at);
    void printWhenRead();
    void restoreView();
    void keepView() const;
    bool m_firstRestoreDone = false;

    PrintService &m_printing;
    ReportStore m_store;
    // The window's own connection for what the teacher says of the class;
    // reports are written by the ingest's.
    ReportStore m_setupWriter;
    BoardIngest *m_ingest = nullptr;
    ClassRecord m_record;
    bool m_recordRead = false;
    bool m_storeOpen = false;
    bool m_readAgain = false;
    bool m_summaryWanted = false;
    // Until the saved view has been put back, changes are not saved over it.
    bool m_viewRestored = false;
    bool m_tableStale = false;
    bool m_classStale = false;
    bool m_pupilViewStale = false;
    bool m_closingForSession = false;
    QString m_setupProblem;

    QLabel *m_labelStatus = nullptr;
    QComboBox *m_comboClassroom = nullptr;
    QCheckBox *m_checkDays = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QTabWidget *m_tabsBoard = nullptr;
    QComboBox *m_comboNotPlayed = nullptr;
    QLabel *m_labelNotPlayed = nullptr;
    QTableView *m_tableGrid = nullptr;
    QLabel *m_labelGrid = nullptr;
    QComboBox *m_comboPupil = nullptr;
    QComboBox *m_comboDrill = nullptr;
    QTableView *m_tableReports = nullptr;
    QLabel *m_labelShown = nullptr;
    QComboBox *m_comboPupilView = nullptr;
    QTableView *m_tablePupil = nullptr;
    ClassGridModel *m_gridModel = nullptr;
    ClassGridSorter *m_gridSorted = nullptr;
    ReportsModel *m_reportsModel = nullptr;
    PupilDrillModel *m_pupilModel = nullptr;
    QSortFilterProxyModel *m_pupilSorted = nullptr;
    ProgressChartView *m_chartPupil = nullptr;
    BoardHelpDialog *m_help = nullptr;
    // What was removed, newest last, for undoing until the board closes.
    QList<QList<ReportStore::Row>> m_removals;
    QAction *m_actionUndoRemoval = nullptr;
    QAction *m_actionParentsPages = nullptr;
    QAction *m_actionNewTerm = nullptr;
    QAction *m_actionProgramIds = nullptr;
    QAction *m_actionClassLists = nullptr;
    QAction *m_actionDeskNames = nullptr;
    QAction *m_actionStorePlace = nullptr;
    QAction *m_actionImport = nullptr;
    QAction *m_actionExportCsv = nullptr;
    QAction *m_actionExportGrid = nullptr;
    QAction *m_actionPrintSummary = nullptr;
    QAction *m_actionQuit = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QTimer *m_classTimer = nullptr;
    QThread *m_recordThread = nullptr;
};
