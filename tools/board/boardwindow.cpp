/*
 * Runs the teacher's board window: group receivers hand each score report to onReport, which
 * queues it, and a 50 ms timer moves batches of the queue to a writer thread that adds them over
 * its own database connection. When a batch is stored, the window marks the table stale, and a 300
 * ms timer reads the table back from the window's own read connection. The table uses the current
 * filter and header sort, and shows at most kShownRows rows. The pupil view and the combo choices
 * are refreshed from the same store. CSV export and the class summary read the database directly
 * rather than the table's rows.
 */
#include "boardwindow.h"

#include "classsummary.h"
#include "platform/printing.h"
#include "reportcsv.h"
#include "visibletext.h"

#include <QAction>
#include <QAtomicInt>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QSaveFile>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <iterator>
#include <utility>

namespace {

const QString kProgramIdsKey = QStringLiteral("programIds");

// The window's controls and where they sit, in one place. Positions are in
// pixels from the top left of their parent: the central widget, or the page
// of the tab they are on.
struct Placement
{
    const char *name;
    int x, y, width, height;
};

constexpr QSize kCentralSize(960, 640);
// Looked up by object name in place(); a control whose name has no entry here keeps its default
// geometry.
constexpr Placement kPlacements[] = {
    {"labelStatus", 10, 6, 940, 48},
    {"tabsBoard", 10, 60, 940, 570},
    // Reports tab
    {"labelPupil", 10, 12, 45, 20},
    {"comboPupil", 55, 8, 200, 26},
    {"labelDrill", 270, 12, 40, 20},
    {"comboDrill", 310, 8, 260, 26},
    {"checkDays", 585, 10, 110, 22},
    {"dateFrom", 695, 8, 110, 26},
    {"labelTo", 810, 12, 15, 20},
    {"dateTo", 825, 8, 100, 26},
    {"tableReports", 10, 42, 915, 460},
    {"labelShown", 10, 508, 915, 20},
    // Pupils tab
    {"labelPupilView", 10, 12, 45, 20},
    {"comboPupilView", 55, 8, 300, 26},
    {"tablePupil", 10, 42, 915, 486},
};

// Every entry is scanned, so a name listed twice takes the geometry of the later entry.
template<typename Widget>
Widget *place(Widget *widget, const char *name, QWidget *parent)
{
    widget->setParent(parent);
    widget->setObjectName(QLatin1String(name));
    for (const Placement &placement : kPlacements) {
        if (qstrcmp(placement.name, name) == 0)
            widget->setGeometry(placement.x, placement.y, placement.width, placement.height);
    }
    return widget;
}

QLabel *plainLabel(const QString &text, const char *name, QWidget *parent)
{
    QLabel *label = place(new QLabel(text), name, parent);
    // Names and reasons come from outside: never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The sort key goes in Qt::UserRole, which the pupil model sorts by, so numbers compare as
// numbers: 10 rounds sorts after 9, not between 1 and 2 as text would.
QStandardItem *cell(const QString &text, const QVariant &sortKey = {})
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isValid() ? sortKey : QVariant(text), Qt::UserRole);
    return item;
}

} // namespace

// The store must be open before startWriter, which hands m_store.source() to the writer's
// connection. Program IDs are loaded before startReceivers so the first receivers match the saved
// settings.
BoardWindow::BoardWindow(const QString &databasePath, PrintService &printing, QWidget *parent)
    : QMainWindow(parent)
    , m_printing(printing)
{
    setWindowTitle(tr("Tillwise Class Board"));
    buildControls();
    m_store.open(databasePath);
    startWriter();

    m_storeTimer = new QTimer(this);
    m_storeTimer->setInterval(50);
    connect(m_storeTimer, &QTimer::timeout, this, &BoardWindow::storeBatch);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(300);
    // Refreshes at most about three times a second however many batches were stored in between,
    // and only when a stored batch added rows.
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_tableStale)
            refreshTable();
    });
    m_storeTimer->start();
    m_refreshTimer->start();

    m_programIds = QSettings().value(kProgramIdsKey).toStringList();
    startReceivers();
    refreshChoices();
    refreshTable();
    refreshPupilView();
}

// Order matters: the summary thread is waited for first, then the queue is flushed through the
// writer, and only then is the writer's connection closed and its thread stopped.
BoardWindow::~BoardWindow()
{
    // A summary still being read is waited for; it is not printed.
    if (m_summaryThread) {
        m_summaryThread->wait();
        delete m_summaryThread;
    }
    storeQueued();
    // The writer's connection is closed on the thread that opened it.
    QMetaObject::invokeMethod(m_writerContext, [this] { m_writer->close(); }, Qt::BlockingQueuedConnection);
    m_writerThread->quit();
    m_writerThread->wait();
}

// The writer's store is named after this window's address, so two windows in one process get
// distinct connection names. The open runs on the writer thread and blocks until it is done. If it
// fails, m_writerOpen stays false and batches are stored on the window's connection instead.
void BoardWindow::startWriter()
{
    m_writerThread = new QThread(this);
    m_writerContext = new QObject;
    m_writerContext->moveToThread(m_writerThread);
    connect(m_writerThread, &QThread::finished, m_writerContext, &QObject::deleteLater);
    m_writer = std::make_unique<ReportStore>(QStringLiteral("%1-writer").arg(quintptr(this)));
    m_writerThread->start();
    QMetaObject::invokeMethod(
        m_writerContext, [this, source = m_store.source()] { m_writerOpen = m_writer->openWriter(source); },
        Qt::BlockingQueuedConnection);
}

// Compared against the sets refreshChoices last filled. One report with an unseen pupil or drill
// is enough to make the combos refill; an empty batch returns false.
bool BoardWindow::bringsNewChoice(const QList<ReportStore::Incoming> &batch) const
{
    for (const ReportStore::Incoming &incoming : batch) {
        if (!m_knownPupils.contains(incoming.report.name) || !m_knownDrills.contains(incoming.report.drill()))
            return true;
    }
    return false;
}

// Runs on the window thread after each stored batch. The table is only marked stale here; the
// refresh timer redraws it, so a burst of batches costs one redraw.
void BoardWindow::batchStored(int added, bool newChoice)
{
    if (added > 0)
        m_tableStale = true;
    if (newChoice)
        refreshChoices();
    if (m_dropped > 0)
        showStatus();
}

// Builds both tabs, the two models and the menus. It also wires every filter control to
// refreshTable, so any change to the filters rereads the database.
void BoardWindow::buildControls()
{
    auto *central = new QWidget;
    central->setFixedSize(kCentralSize);
    setCentralWidget(central);

    labelStatus = plainLabel({}, "labelStatus", central);
    labelStatus->setWordWrap(true);
    tabsBoard = place(new QTabWidget, "tabsBoard", central);

    auto *reportsPage = new QWidget;
    reportsPage->setObjectName(QStringLiteral("pageReports"));
    plainLabel(tr("Pupil:"), "labelPupil", reportsPage);
    comboPupil = place(new QComboBox, "comboPupil", reportsPage);
    plainLabel(tr("Drill:"), "labelDrill", reportsPage);
    comboDrill = place(new QComboBox, "comboDrill", reportsPage);
    checkDays = place(new QCheckBox(tr("Only from")), "checkDays", reportsPage);
    dateFrom = place(new QDateEdit(QDate::currentDate()), "dateFrom", reportsPage);
    plainLabel(tr("to"), "labelTo", reportsPage);
    dateTo = place(new QDateEdit(QDate::currentDate()), "dateTo", reportsPage);
    for (QDateEdit *edit : {dateFrom, dateTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    tableReports = place(new QTableView, "tableReports", reportsPage);
    labelShown = plainLabel({}, "labelShown", reportsPage);
    tabsBoard->addTab(reportsPage, tr("Reports"));

    auto *pupilsPage = new QWidget;
    pupilsPage->setObjectName(QStringLiteral("pagePupils"));
    plainLabel(tr("Pupil:"), "labelPupilView", pupilsPage);
    comboPupilView = place(new QComboBox, "comboPupilView", pupilsPage);
    tablePupil = place(new QTableView, "tablePupil", pupilsPage);
    tabsBoard->addTab(pupilsPage, tr("Pupils"));

    m_reportsModel = new QStandardItemModel(0, 5, this);
    m_reportsModel->setHorizontalHeaderLabels({tr("Received"), tr("Computer"), tr("Pupil"), tr("Drill"), tr("Score")});
    // A column's first click: names from A, the newest and the lowest
    // scores first.
    for (int section = 0; section < m_reportsModel->columnCount(); ++section) {
        // Sets which way a column sorts on its first click: Received starts descending (newest
        // first), every other column ascending.
        m_reportsModel->setHeaderData(section, Qt::Horizontal,
                                      section == 0 ? Qt::DescendingOrder : Qt::AscendingOrder, Qt::InitialSortOrderRole);
    }
    m_pupilModel = new QStandardItemModel(0, 6, this);
    m_pupilModel->setHorizontalHeaderLabels(
        {tr("Drill"), tr("Rounds"), tr("Perfect rounds"), tr("Best score"), tr("Last score"), tr("Trend over the term")});
    m_pupilModel->setSortRole(Qt::UserRole);
    for (QTableView *table : {tableReports, tablePupil}) {
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setWordWrap(false);
    }
    tableReports->setModel(m_reportsModel);
    tablePupil->setModel(m_pupilModel);
    // One pupil's drills are few: the view sorts them itself.
    tablePupil->setSortingEnabled(true);
    // The reports are sorted by the database, over all of them, not by the
    // view over the rows it holds. Newest first until the teacher clicks
    // another column.
    QHeaderView *reportsHeader = tableReports->horizontalHeader();
    // The view's own sorting stays off for the reports table. A click only moves the indicator,
    // and sortIndicatorChanged reruns the query with currentOrder().
    reportsHeader->setSectionsClickable(true);
    reportsHeader->setSortIndicatorShown(true);
    reportsHeader->setSortIndicator(0, Qt::DescendingOrder);
    connect(reportsHeader, &QHeaderView::sortIndicatorChanged, this, [this] { refreshTable(); });
    tableReports->setColumnWidth(0, 150);
    tableReports->setColumnWidth(1, 120);
    tableReports->setColumnWidth(2, 240);
    tableReports->setColumnWidth(3, 280);
    tablePupil->setColumnWidth(0, 280);

    const auto refilter = [this] { refreshTable(); };
    connect(comboPupil, &QComboBox::currentIndexChanged, this, refilter);
    connect(comboDrill, &QComboBox::currentIndexChanged, this, refilter);
    connect(checkDays, &QCheckBox::toggled, this, refilter);
    connect(dateFrom, &QDateEdit::dateChanged, this, refilter);
    connect(dateTo, &QDateEdit::dateChanged, this, refilter);
    connect(comboPupilView, &QComboBox::currentIndexChanged, this, [this] { refreshPupilView(); });
    // The pupil view is rebuilt only when it is stale and its page is the one now shown.
    // tablePupil's parent is that page.
    connect(tabsBoard, &QTabWidget::currentChanged, this, [this] {
        if (m_pupilViewStale && tabsBoard->currentWidget() == tablePupil->parentWidget())
            refreshPupilView();
    });

    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    actionExportCsv = fileMenu->addAction(tr("&Export Selection as CSV..."), this, &BoardWindow::askForCsvFile);
    actionExportCsv->setObjectName(QStringLiteral("actionExportCsv"));
    actionPrintSummary = fileMenu->addAction(tr("&Print Class Summary..."), this, &BoardWindow::printSummary);
    actionPrintSummary->setObjectName(QStringLiteral("actionPrintSummary"));
    fileMenu->addSeparator();
    actionQuit = fileMenu->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    actionQuit->setObjectName(QStringLiteral("actionQuit"));
    QMenu *settingsMenu = menuBar()->addMenu(tr("&Settings"));
    actionProgramIds = settingsMenu->addAction(tr("&Program IDs..."), this, &BoardWindow::askForProgramIds);
    actionProgramIds->setObjectName(QStringLiteral("actionProgramIds"));

    // Fixes the main window to its contents: the fixed-size central widget plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Each entry is trimmed, and entries under five characters or already kept are dropped. For
// example, " abcde ", "abcde" and "abc" keep just "abcde". The result is saved and the receivers
// are restarted with it.
void BoardWindow::setProgramIds(const QStringList &ids)
{
    QStringList kept;
    for (const QString &id : ids) {
        const QString trimmed = id.trimmed();
        // Tillwise sends nothing for a shorter ID.
        if (trimmed.size() >= 5 && !kept.contains(trimmed))
            kept.append(trimmed);
    }
    m_programIds = kept;
    QSettings().setValue(kProgramIdsKey, kept);
    startReceivers();
}

void BoardWindow::startReceivers()
{
    // Destroys the previous receivers before new ones are made. An empty ID list leaves none, and
    // the status then shows the hint to enter an ID.
    m_receivers.clear();
    for (const QString &id : std::as_const(m_programIds)) {
        auto receiver = std::make_unique<GroupReceiver>(id);
        connect(receiver.get(), &GroupReceiver::reportReceived, this,
                [this, id](const ScoreReport &report, const QString &computer, const QDateTime &received) {
                    // Each lambda captures its own ID so the stored report records which program
                    // it came through.
                    onReport(id, report, computer, received);
                });
        receiver->start();
        m_receivers.push_back(std::move(receiver));
    }
    showStatus();
}

// The listening line goes first, then one line for each receiver that failed, then the store's
// problem and the drop count.
QString BoardWindow::statusText() const
{
    QStringList lines;
    if (m_programIds.isEmpty())
        lines.append(tr("No program ID yet: choose Settings > Program IDs and type the second line of the "
                        "TallyportKeyFile."));
    QStringList listening;
    for (const auto &receiver : m_receivers) {
        if (receiver->isListening())
            listening.append(QStringLiteral("%1 (%2)").arg(receiver->programId(), receiver->groupAddress()));
        else
            lines.append(tr("Not listening for %1: %2. Check that this computer is on a network that carries "
                            "multicast and that no other program holds port 5563.")
                             .arg(receiver->programId(), receiver->errorText()));
    }
    if (!listening.isEmpty())
        lines.prepend(tr("Listening for %1.").arg(listening.join(QStringLiteral(", "))));
    if (!m_store.problem().isEmpty())
        lines.append(m_store.problem());
    if (m_dropped > 0)
        lines.append(tr("%1 reports arrived faster than they could be kept and were dropped.").arg(m_dropped));
    return lines.join(QLatin1Char('\n'));
}

void BoardWindow::showStatus()
{
    labelStatus->setText(statusText());
}

// Runs for every received report. It only appends; nothing touches the database here.
void BoardWindow::onReport(const QString &programId, const ScoreReport &report, const QString &computer,
                           const QDateTime &received)
{
    // A flood must not grow the queue without end: past the bound the
    // newest are dropped and counted, and the teacher is told.
    if (m_queue.size() >= kLongestQueue) {
        // The count goes into the status line through batchStored's showStatus.
        ++m_dropped;
        return;
    }
    m_queue.append({report, computer, programId, received});
}

// Takes at most kBatchPerTurn reports per tick. A queue of 4500 goes out as 2000, 2000 and 500 on
// later ticks. A tick that finds a write still in flight does nothing, so only one batch is ever
// at the writer.
void BoardWindow::storeBatch()
{
    if (m_writing || m_queue.isEmpty())
        return;
    const qsizetype take = std::min<qsizetype>(m_queue.size(), kBatchPerTurn);
    const QList<ReportStore::Incoming> batch = m_queue.first(take);
    m_queue.remove(0, take);
    // Checked here, on the window thread, before the batch leaves, because the known sets are only
    // touched by this thread.
    const bool newChoice = bringsNewChoice(batch);
    if (!m_writerOpen) {
        // Without a working writer the batch is added synchronously on the window's own
        // connection.
        batchStored(m_store.add(batch), newChoice);
        return;
    }
    // Adding waits for the disk now and then (a checkpoint of the log can
    // take hundreds of milliseconds on a busy machine): the writer's thread
    // waits, not the window. One batch at a time; the rest stays queued.
    m_writing = true;
    // The batch is captured by value for the writer thread. The writer's result is posted back as
    // a second queued call, so m_writing and batchStored only change on the window thread.
    QMetaObject::invokeMethod(
        m_writerContext,
        [this, batch, newChoice] {
            const int added = m_writer->add(batch);
            QMetaObject::invokeMethod(
                this,
                [this, added, newChoice] {
                    m_writing = false;
                    batchStored(added, newChoice);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// Stores the whole queue at once and blocks until it is stored. A batch already at the writer is
// queued ahead of this call on the writer thread, so it is stored first.
void BoardWindow::storeQueued()
{
    const bool wasWriting = m_writing;
    const QList<ReportStore::Incoming> rest = std::exchange(m_queue, {});
    // When a batch was in flight, its own callback has not run yet, so its new pupils or drills
    // are assumed and the choices are refilled now.
    const bool newChoice = bringsNewChoice(rest) || wasWriting;
    int added = 0;
    if (m_writerOpen) {
        // Runs after the batch being written, if any.
        QMetaObject::invokeMethod(m_writerContext, [this, &rest, &added] { added = m_writer->add(rest); },
                                  Qt::BlockingQueuedConnection);
    } else {
        added = m_store.add(rest);
    }
    batchStored(added, newChoice);
    // Refreshes at once rather than waiting for the timer, so the caller sees the table as stored.
    if (m_tableStale || wasWriting)
        refreshTable();
}

ReportStore::Filter BoardWindow::currentFilter() const
{
    ReportStore::Filter filter;
    // Index 0 is the "All" entry, whose data is an empty string, and an empty pupil or drill means
    // no restriction.
    filter.pupil = comboPupil->currentIndex() > 0 ? comboPupil->currentData().toString() : QString();
    filter.drill = comboDrill->currentIndex() > 0 ? comboDrill->currentData().toString() : QString();
    // Dates restrict the query only while the box is checked; otherwise from and to stay at the
    // filter's defaults.
    if (checkDays->isChecked()) {
        filter.from = dateFrom->date();
        filter.to = dateTo->date();
    }
    return filter;
}

ReportStore::Order BoardWindow::currentOrder() const
{
    const QHeaderView *header = tableReports->horizontalHeader();
    constexpr ReportStore::Column kColumns[] = {ReportStore::Column::Received, ReportStore::Column::Computer,
                                                ReportStore::Column::Pupil, ReportStore::Column::Drill,
                                                ReportStore::Column::Score};
    // An indicator section outside the five columns gives the default Order.
    const int section = header->sortIndicatorSection();
    if (section < 0 || section >= int(std::size(kColumns)))
        return {};
    return {kColumns[section], header->sortIndicatorOrder() == Qt::AscendingOrder};
}

void BoardWindow::refreshChoices()
{
    // The entry that was selected is found again by its data, not by its position. If it is gone,
    // the first entry is chosen. Signals are blocked so clearing and refilling trigger no refresh
    // for each entry. The shown text is cut to 60 visible characters, but the data keeps the full
    // value the filter uses.
    const auto refill = [](QComboBox *combo, const QString &all, const QStringList &values, QSet<QString> &known) {
        const QString current = combo->currentData().toString();
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (!all.isEmpty())
            combo->addItem(all, QString());
        for (const QString &value : values)
            combo->addItem(VisibleText::of(value, 60), value);
        const int index = combo->findData(current);
        combo->setCurrentIndex(index >= 0 ? index : 0);
        known = QSet<QString>(values.cbegin(), values.cend());
    };
    const QStringList pupils = m_store.pupils();
    refill(comboPupil, tr("All pupils"), pupils, m_knownPupils);
    refill(comboDrill, tr("All drills"), m_store.drills(), m_knownDrills);
    // The pupil-view combo has no "All" entry, so its first pupil is chosen. Its known set is
    // thrown away.
    QSet<QString> ignored;
    refill(comboPupilView, QString(), pupils, ignored);
}

void BoardWindow::refreshTable()
{
    m_tableStale = false;
    const ReportStore::Filter filter = currentFilter();
    // Reads only the rows shown, while count reads the total matching the filter; both use the
    // same filter.
    const QList<ReportStore::Stored> rows = m_store.listed(filter, currentOrder(), kShownRows);
    const qint64 total = m_store.count(filter);
    // Filled silently and announced once: a row at a time, the view would
    // lay itself out again for each of the thousand. While reports pour in
    // the table stays full, and its cells take the new texts in place.
    if (m_reportsModel->rowCount() != rows.size()) {
        // Rows are rebuilt only when their number changes. Otherwise the existing items take new
        // text in put(), which keeps scrolling and selection as they are.
        m_reportsModel->removeRows(0, m_reportsModel->rowCount());
        m_reportsModel->setRowCount(int(rows.size()));
    }
    {
        const QSignalBlocker quiet(m_reportsModel);
        const auto put = [this](int r, int c, const QString &text) {
            if (QStandardItem *item = m_reportsModel->item(r, c))
                item->setText(text);
            else
                m_reportsModel->setItem(r, c, cell(text));
        };
        // New empty rows have no items yet, so put() creates a cell there and reuses the existing
        // item everywhere else.
        for (int r = 0; r < rows.size(); ++r) {
            const ReportStore::Stored &row = rows[r];
            put(r, 0, row.received.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            put(r, 1, VisibleText::of(row.computer, 40));
            put(r, 2, VisibleText::of(row.name, 40));
            put(r, 3, VisibleText::of(row.drill, 80));
            put(r, 4, QStringLiteral("%1 of %2").arg(row.score).arg(row.outOf));
        }
    }
    // A single dataChanged covers the whole rewritten block, since the signals sent while filling
    // were blocked.
    if (!rows.isEmpty())
        emit m_reportsModel->dataChanged(m_reportsModel->index(0, 0),
                                         m_reportsModel->index(int(rows.size()) - 1, m_reportsModel->columnCount() - 1));
    const ReportStore::Order order = currentOrder();
    const bool newestFirst = order.column == ReportStore::Column::Received && !order.ascending;
    // For example, 5400 matching reports under the default newest-first order show "Showing the
    // newest 1000 of 5400 reports."; with 700 matching it shows "700 reports.".
    if (total <= rows.size())
        labelShown->setText(tr("%n report(s).", nullptr, int(total)));
    else if (newestFirst)
        labelShown->setText(tr("Showing the newest %1 of %2 reports.").arg(rows.size()).arg(total));
    else
        labelShown->setText(tr("Showing the first %1 of %2 reports in this order.").arg(rows.size()).arg(total));
    // The pupil's view follows what arrives too, once it is looked at.
    m_pupilViewStale = true;
    if (tabsBoard->currentWidget() == tablePupil->parentWidget())
        refreshPupilView();
}

// Shows one pupil's drills with the days chosen on the reports tab, but for the pupil chosen here
// and every drill.
void BoardWindow::refreshPupilView()
{
    m_pupilViewStale = false;
    m_pupilModel->removeRows(0, m_pupilModel->rowCount());
    const QString pupil = comboPupilView->currentData().toString();
    // With no pupils in the store the combo is empty and the table stays cleared.
    if (pupil.isEmpty())
        return;
    ReportStore::Filter filter = currentFilter();
    filter.pupil = pupil;
    filter.drill.clear();
    for (const ReportStore::PupilDrill &row : m_store.pupilSummary(filter)) {
        // Each cell sorts by its raw value, the trend by how far the later share rose above the
        // earlier one.
        m_pupilModel->appendRow({
            cell(VisibleText::of(row.drill, 80), row.drill),
            cell(QString::number(row.rounds), row.rounds),
            cell(QString::number(row.perfectRounds), row.perfectRounds),
            cell(QString::number(row.bestScore), row.bestScore),
            cell(QStringLiteral("%1 of %2").arg(row.lastScore).arg(row.lastOutOf), row.lastScore),
            cell(trendText(row), row.laterShare - row.earlierShare),
        });
    }
}

// Exports every report matching the filter, not only the 1000 rows shown, in the order newest()
// gives regardless of the header's sort. QSaveFile leaves any existing file untouched unless
// commit succeeds.
bool BoardWindow::exportCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ReportCsv::header().toUtf8() + "\r\n");
    const ReportStore::Filter filter = currentFilter();
    // The count is clamped so it fits the int that newest() takes.
    for (const ReportStore::Stored &row : m_store.newest(filter, int(std::min<qint64>(m_store.count(filter), INT_MAX)))) {
        file.write(ReportCsv::row(row.received, row.computer, row.name, row.version, row.score, row.outOf, row.drill,
                                  row.date, row.time)
                       .toUtf8()
                   + "\r\n");
    }
    return file.commit();
}

void BoardWindow::askForCsvFile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Selection as CSV"), QStringLiteral("reports.csv"),
                                                      tr("Comma-separated values (*.csv)"));
    // A cancelled dialog returns an empty path and nothing is written. The failure text stays in
    // the status label until the next showStatus replaces it.
    if (!path.isEmpty() && !exportCsv(path))
        labelStatus->setText(statusText() + QLatin1Char('\n') + tr("The file %1 could not be written.").arg(path));
}

// Only one summary at a time: a second request while reading is ignored, and the menu action is
// disabled until the read finishes.
void BoardWindow::printSummary()
{
    if (m_summaryThread)
        return;
    // What is still queued (a fraction of a second's reports) is left to
    // the writer: storing a flood's queue first would hold the window.
    ReportStore::Filter filter = currentFilter();
    // The class summary covers every pupil and drill, so only the days filter is kept.
    filter.pupil.clear();
    filter.drill.clear();
    // The whole class's summary reads every report of the days chosen (about
    // a second at 100,000): it is read on a thread of its own, over a
    // connection of its own, while the board goes on taking reports.
    static QAtomicInt readers;
    // The static counter gives each reader a distinct connection name, such as classSummary0 and
    // then classSummary1.
    const QString connection = QStringLiteral("classSummary%1").arg(readers.fetchAndAddRelaxed(1));
    // Shared by the thread's lambda, which fills the list, and the finished handler, which prints
    // it. If the reader cannot open, the list stays empty and the page says there are no reports.
    auto rows = std::make_shared<QList<ReportStore::PupilDrill>>();
    m_summaryThread = QThread::create([source = m_store.source(), filter, connection, rows] {
        ReportStore reader(connection);
        if (reader.openReader(source))
            *rows = reader.pupilSummary(filter);
    });
    actionPrintSummary->setEnabled(false);
    // Runs on the window thread once the reader has ended. When the print dialog is cancelled,
    // nothing is painted, but summaryPrinted is still emitted.
    connect(m_summaryThread, &QThread::finished, this, [this, rows] {
        m_summaryThread->deleteLater();
        m_summaryThread = nullptr;
        actionPrintSummary->setEnabled(true);
        if (std::unique_ptr<PageSurface> page = m_printing.openPrintDialog())
            paintClassSummary(*page, *rows, QDate::currentDate(), m_programIds.join(QStringLiteral(", ")));
        emit summaryPrinted();
    });
    m_summaryThread->start();
}

// Splits on newlines only; setProgramIds trims and filters what comes back.
void BoardWindow::askForProgramIds()
{
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(
        this, tr("Program IDs"), tr("The program IDs to listen for, one a line (the second line of each classroom's "
                                    "TallyportKeyFile):"),
        m_programIds.join(QLatin1Char('\n')), &ok);
    if (ok)
        setProgramIds(text.split(QLatin1Char('\n')));
}
