#pragma once

#include "groupreceiver.h"
#include "reportstore.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class PrintService;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QThread;
class QTableView;
class QTimer;

// Tillwise Class Board: hears the score reports of the program IDs the
// teacher typed, keeps them in the board's database and shows them: a live
// table, newest first, filtered by pupil, drill and days, and a view per
// pupil. Exports the selection to CSV and prints a class summary through the
// program's print service.
//
// Reports arrive faster than a window can redraw: they are queued and stored
// in batches by a timer, on a thread of their own, and the table is read back from the database at most
// a few times a second, never more than kShownRows rows, so the window's
// memory follows what it shows and not the size of the database. Clicking a
// column's title sorts in the database, over every report, and shows the
// first kShownRows in that order.
class BoardWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kShownRows = 1000;
    static constexpr int kBatchPerTurn = 2000;
    static constexpr qsizetype kLongestQueue = 20'000;

    BoardWindow(const QString &databasePath, PrintService &printing, QWidget *parent = nullptr);
    ~BoardWindow() override;

    // The program IDs heard; kept in the user's settings.
    QStringList programIds() const { return m_programIds; }
    void setProgramIds(const QStringList &ids);

    // What the board tells the teacher: listening, or why it cannot; a
    // problem with the database file.
    QString statusText() const;

    // The reports the live table's filters select, as CSV; false when the
    // file cannot be written.
    bool exportCsv(const QString &path) const;
    // The class summary of the filtered days onto the print service's page.
    // The summary is read first, off the window's thread; the print dialog
    // opens when it is ready, and summaryPrinted() follows.
    void printSummary();

    // Takes the queued reports into the database now (tests, closing).
    void storeQueued();

signals:
    void summaryPrinted();

private:
    void buildControls();
    void startReceivers();
    void onReport(const QString &programId, const ScoreReport &report, const QString &computer,
                  const QDateTime &received);
    void startWriter();
    void storeBatch();
    bool bringsNewChoice(const QList<ReportStore::Incoming> &batch) const;
    void batchStored(int added, bool newChoice);
    void refreshTable();
    void refreshChoices();
    void refreshPupilView();
    void showStatus();
    ReportStore::Filter currentFilter() const;
    ReportStore::Order currentOrder() const;
    void askForProgramIds();
    void askForCsvFile();

    PrintService &m_printing;
    ReportStore m_store;
    QStringList m_programIds;
    std::vector<std::unique_ptr<GroupReceiver>> m_receivers;
    QList<ReportStore::Incoming> m_queue;
    qint64 m_dropped = 0;
    bool m_tableStale = false;
    bool m_pupilViewStale = false;
    QSet<QString> m_knownPupils;
    QSet<QString> m_knownDrills;

    QLabel *labelStatus = nullptr;
    QTabWidget *tabsBoard = nullptr;
    QComboBox *comboPupil = nullptr;
    QComboBox *comboDrill = nullptr;
    QCheckBox *checkDays = nullptr;
    QDateEdit *dateFrom = nullptr;
    QDateEdit *dateTo = nullptr;
    QTableView *tableReports = nullptr;
    QLabel *labelShown = nullptr;
    QComboBox *comboPupilView = nullptr;
    QTableView *tablePupil = nullptr;
    QStandardItemModel *m_reportsModel = nullptr;
    QStandardItemModel *m_pupilModel = nullptr;
    QAction *actionProgramIds = nullptr;
    QAction *actionExportCsv = nullptr;
    QAction *actionPrintSummary = nullptr;
    QAction *actionQuit = nullptr;
    QTimer *m_storeTimer = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QThread *m_summaryThread = nullptr;
    // Reports are added on a thread of their own, over a connection of its
    // own; the window's connection only reads.
    QThread *m_writerThread = nullptr;
    QObject *m_writerContext = nullptr;
    std::unique_ptr<ReportStore> m_writer;
    bool m_writerOpen = false;
    bool m_writing = false;
};
