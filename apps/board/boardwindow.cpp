/*
 * The class board's main window shows three views, Class grid, Reports table and Pupils, over one
 * scope of classroom and days, fed by a BoardIngest that hears and keeps reports. When the ingest
 * signals that its store is readable, the window opens its own reader, and readClass folds every
 * kept report into a ClassRecord on a worker thread. After that, refreshTable, driven by a 300 ms
 * timer and the m_tableStale flag, reads only the reports after the record's last id: it adds them
 * to the record, updates the reports model, and marks the class grid and pupil view stale. Changes
 * to class lists, merged names and desk names go through m_setupWriter and keepSetup, and
 * setupChanged then rebuilds the choices and views. A second constructor opens an archived term
 * read-only with no ingest, and the many m_ingest checks give that window its read-only behaviour.
 * View choices are saved to QSettings only after restoreView has finished its second step.
 */
#include "board/boardwindow.h"

#include "board/boardhelp.h"
#include "board/boardicon.h"
#include "board/classgridmodel.h"
#include "board/classlistdialog.h"
#include "board/classsummary.h"
#include "board/desknamesdialog.h"
#include "board/parentspage.h"
#include "board/programidsdialog.h"
#include "board/storeplacedialog.h"
#include "board/progresschart.h"
#include "board/pupildrillmodel.h"
#include "board/reportsmodel.h"
#include "ingest/boardingest.h"
#include "product/productinfo.h"
#include "report/reportcsv.h"
#include "report/reportwire.h"
#include "report/visibletext.h"
#include "reportstore/pupilname.h"
#include "services/printing.h"

#include <QAction>
#include <QAtomicInt>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <climits>

namespace {

// This settings key holds the cleaned list of program IDs written by setProgramIds and read back
// by the constructor.
const QString kProgramIdsKey = QStringLiteral("programIds");
// What the teacher last chose to see, shown again at the next start.
const QString kViewKey = QStringLiteral("view/");

// The table is read again at most this often while reports pour in.
constexpr int kRefreshMs = 300;
// ...and the class at a glance at most this often.
constexpr int kClassRefreshMs = 1000;

// Sets the object name and hands the same pointer back, so creating and naming a widget fit in one
// expression; the template keeps the widget's exact type.
template<typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The label is created without a parent; it gets one when a layout adds it.
QLabel *plainLabel(const QString &text, const char *name)
{
    QLabel *label = named(new QLabel(text), name);
    // Names and reasons come from outside: never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A choice box that keeps room for `characters` whatever it holds, with
// the label that names it and moves the focus to it on its shortcut.
QComboBox *labelledChoice(QLabel *label, const char *name, int characters)
{
    // Unlike labelledChoice's label, the combo is named here, so it can be found by its name.
    auto *combo = named(new QComboBox, name);
    // With this policy the size hint comes from the minimum contents length and not from the
    // widest item, so a long name added later does not widen the row.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
    // The label's & shortcut now moves the focus to this box.
    label->setBuddy(combo);
    return combo;
}

// Where a teacher's files go first: the Documents folder, as the desktop
// names it.
QString documentsPath(const QString &fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no Documents folder, the bare file name is returned. askForOldTerm passes an empty name
    // to start the dialog in the folder itself.
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

} // namespace

// A plain file path is wrapped in a StorePlace whose other fields keep their defaults. The lambda
// is called at once, because a delegating constructor can only build the place inside the
// initializer list.
BoardWindow::BoardWindow(const QString &databasePath, PrintService &printing, QWidget *parent)
    : BoardWindow(
          [&databasePath] {
              StorePlace place;
              place.path = databasePath;
              return place;
          }(),
          printing, parent)
{
}

// The live board. The store reader and the setup writer get connection names made from this
// window's address, so an old term's window open beside it uses connection names of its own.
BoardWindow::BoardWindow(const StorePlace &place, PrintService &printing, QWidget *parent)
    : QMainWindow(parent)
    , m_printing(printing)
    , m_store(QStringLiteral("reports-%1").arg(quintptr(this)))
    , m_setupWriter(QStringLiteral("setup-%1").arg(quintptr(this)))
{
    setWindowTitle(QString::fromLatin1(ProductInfo::kBoardName));
    setWindowIcon(boardIcon());
    // The controls and menus must exist before the ingest is connected, because its signals and
    // restoreView touch them.
    buildControls();
    buildMenus();

    // The receivers are bound first and the file is opened and checked by
    // the ingest's writer, so the window shows at once and hears meanwhile.
    m_ingest = new BoardIngest(place, this);
    connect(m_ingest, &BoardIngest::statusChanged, this, &BoardWindow::showStatus);
    connect(m_ingest, &BoardIngest::storeReadable, this, &BoardWindow::storeReadable);
    connect(m_ingest, &BoardIngest::reportsStored, this, &BoardWindow::reportsStored);
    connect(m_ingest, &BoardIngest::storeChanged, this, &BoardWindow::storeChanged);
    // This is restoreView's first step. It comes after m_ingest is set, because restoreView
    // returns early without an ingest. Only the dates, the days box, the tab and the sort
    // indicators are restored now: the choice boxes are still empty.
    restoreView();
    // Each successful removal is pushed as one entry, and undoRemoval takes the latest back first.
    // A failed removal pushes nothing and only warns.
    connect(m_ingest, &BoardIngest::removed, this, [this](const ReportStore::Removal &removal) {
        if (!removal.ok()) {
            QMessageBox::warning(this, tr("Remove Reports"), removal.problem);
            return;
        }
        m_removals.append(removal.rows);
        m_actionUndoRemoval->setEnabled(true);
        emit reportsRemoved(int(removal.rows.size()));
    });
    // The restored rows come back through the ingest's storeChanged signal, which reads everything
    // again. Here the window only reports the count or the problem.
    connect(m_ingest, &BoardIngest::restored, this, [this](const ReportStore::Restored &result) {
        if (!result.ok()) {
            QMessageBox::warning(this, tr("Undo Removal"), result.problem);
            return;
        }
        emit removalUndone(result.restored);
    });
    // The counts are grouped for reading, for example 12345 shown with a thousands separator.
    connect(m_ingest, &BoardIngest::importProgress, this, [this](qint64 done, qint64 total) {
        statusBar()->showMessage(tr("Adding reports to %1: %2 of %3 read")
                                     .arg(m_ingest->databasePath(), groupedCount(done), groupedCount(total)));
    });
    // The action was disabled by addReportsFromFile, and it is enabled again whether or not the
    // import worked.
    connect(m_ingest, &BoardIngest::imported, this, [this](const ReportStore::ImportResult &result) {
        m_actionImport->setEnabled(true);
        const QString added = tr("%1 of them were new to the school's database.").arg(groupedCount(result.added));
        if (!result.ok()) {
            statusBar()->clearMessage();
            // A hidden window gets no box, but the problem still goes out with reportsImported.
            if (isVisible())
                QMessageBox::warning(this, tr("Add Reports from a Class Board File"), result.problem);
        } else {
            statusBar()->showMessage(tr("%1 reports read from the file. ").arg(groupedCount(result.read)) + added);
        }
        emit reportsImported(result);
    });
    connect(m_ingest, &BoardIngest::archived, this, [this](const ReportStore::ArchiveResult &result) {
        // addReportsFromFile disabled the action for the length of the archiving; startNewTerm
        // disabled it.
        m_actionNewTerm->setEnabled(true);
        if (!result.ok()) {
            if (isVisible())
                QMessageBox::warning(this, tr("Start a New Term"), result.problem);
            emit termStarted(false, result.problem);
            return;
        }
        // What was removed last term is in the archive now, or gone with
        // the teacher's yes; it does not come back into the new term.
        m_removals.clear();
        m_actionUndoRemoval->setEnabled(false);
        // For example, 1 archived report reads "1 report kept in ..."; 2500 reads "2,500 reports
        // kept in ..." in a locale that groups with commas.
        const QString message = tr("%1 kept in %2. Open it any time with File > Open an Old Term.")
                                    .arg(result.archived == 1 ? tr("1 report") : tr("%1 reports").arg(groupedCount(result.archived)),
                                         result.path);
        statusBar()->showMessage(message);
        emit termStarted(true, message);
    });

    // The timer repeats. Bursts of reportsStored only set m_tableStale, so many arrivals become at
    // most one table refresh every 300 ms.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_tableStale)
            refreshTable();
    });
    m_refreshTimer->start();

    // The saved IDs are cleaned and written back before they reach the ingest.
    setProgramIds(QSettings().value(kProgramIdsKey).toStringList());
    // The import and new-term actions are enabled according to whether the place is the school's
    // database.
    placeChosen();
    // This comes last because it adds up the report table's column widths, which buildReportsPage
    // set.
    fitToScreen();
}

// An old term's window. m_ingest is not set here, so every method that checks it for null behaves
// as read-only in this window.
BoardWindow::BoardWindow(const ArchiveFile &archive, PrintService &printing, QWidget *parent)
    : QMainWindow(parent)
    , m_printing(printing)
    , m_store(QStringLiteral("archive-%1").arg(quintptr(this)))
    , m_setupWriter(QStringLiteral("archive-setup-%1").arg(quintptr(this)))
{
    // The title names the archive's file and not the product, so the live board and an open old
    // term can be told apart.
    setWindowTitle(tr("%1 (read-only)").arg(QFileInfo(archive.path).fileName()));
    setWindowIcon(boardIcon());
    buildControls();
    buildMenus();
    // An old term is looked at as it was, from its first day to its last;
    // its view is neither the live board's nor saved over it.
    for (QAction *action : {m_actionProgramIds, m_actionClassLists, m_actionDeskNames, m_actionNewTerm,
                            m_actionUndoRemoval, m_actionStorePlace, m_actionImport})
        action->setEnabled(false);
    showArchive(archive.path);
    fitToScreen();
}

// For example, with em = 16 the window opens 704 pixels high. Its width is the sum of the report
// columns before the score column, plus room for "10 of 10", plus 96 pixels.
void BoardWindow::fitToScreen()
{
    // Room for the table's usual columns in the font in use, but never more
    // than the screen: a teacher can still maximise it onto a projector.
    const int em = fontMetrics().height();
    int columns = 0;
    // This adds up the widths buildReportsPage gave to the columns before the score column; the
    // score column is covered by the "10 of 10" width below.
    for (int column = 0; column < ReportsModel::ScoreColumn; ++column)
        columns += m_tableReports->columnWidth(column);
    QSize size(columns + fontMetrics().horizontalAdvance(QStringLiteral("10 of 10")) + em * 6, em * 44);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    // The layout's minimum is applied after the screen cap, so it can make the window larger than
    // the cap.
    resize(size.expandedTo(minimumSizeHint()));
}

// Opens the archive in m_store and fills the views from it. With no ingest, source() returns this
// store's source, so readClass reads the same file on its own connection.
void BoardWindow::showArchive(const QString &path)
{
    // Any result other than an archive leaves m_storeOpen unset, so refreshTable and
    // refreshChoices show nothing and only the status line tells why.
    if (m_store.openArchive(path) != ReportStore::Opened::Archive) {
        m_labelStatus->setText(tr("%1 cannot be shown: %2").arg(path, m_store.problem()));
        return;
    }
    m_storeOpen = true;
    QString status = tr("An old term, read-only: %1.").arg(path);
    // The store may report a problem even when the archive opened; it is shown after the status as
    // a note.
    if (!m_store.problem().isEmpty())
        status += QLatin1Char(' ') + m_store.problem();
    m_labelStatus->setText(status);
    // The desk names come from the archive's own setup, because the record has not been read yet.
    m_reportsModel->setDeskNames(m_store.classSetup().desks);
    m_reportsModel->setStore(&m_store);
    m_reportsModel->setFilter(currentFilter());
    readClass();
}

// While an ingest exists, its source is the one to read, because it can change with setStorePlace;
// the old term's window uses its store's source.
ReportStore::Source BoardWindow::source() const
{
    return m_ingest ? m_ingest->source() : m_store.source();
}

// The window is torn down here: the class read is waited for and the ingest is deleted before the
// members go.
BoardWindow::~BoardWindow()
{
    // A read of the class still under way is waited for; it is not shown.
    if (m_recordThread) {
        // The worker touches only its own reader and the shared record, but the finished handler
        // uses the window, so the read is waited for before the window goes. On a large class this
        // can take about a second.
        m_recordThread->wait();
        // The thread also has the window as its parent; deleting it here removes it from the
        // window's children first, so it is not deleted twice.
        delete m_recordThread;
    }
    // The ingest keeps what is queued as it goes.
    delete m_ingest;
    m_ingest = nullptr;
}

void BoardWindow::buildControls()
{
    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    setCentralWidget(central);
    // The class timer is single-shot, and refreshTable starts it only when it is idle. During a
    // flood, the grid and the not-played list are therefore rebuilt about one second after the
    // first arrival, and at most once per second.
    m_classTimer = new QTimer(this);
    m_classTimer->setInterval(kClassRefreshMs);
    m_classTimer->setSingleShot(true);
    connect(m_classTimer, &QTimer::timeout, this, [this] {
        // The flag is checked because scopeChanged may have rebuilt the grid in the meantime and
        // cleared it.
        if (m_classStale)
            refreshClassViews();
    });

    m_labelStatus = plainLabel({}, "labelStatus");
    m_labelStatus->setWordWrap(true);
    m_labelStatus->setFrameShape(QFrame::StyledPanel);
    m_labelStatus->setMargin(6);
    // Selectable, so the teacher can copy a path or an error message from the status line.
    m_labelStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The status grows with what it has to say; the views give way.
    m_labelStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column->addWidget(m_labelStatus);

    // The classroom and the days hold for every view.
    auto *scope = new QHBoxLayout;
    auto *labelClassroom = plainLabel(tr("C&lassroom:"), "labelClassroom");
    m_comboClassroom = labelledChoice(labelClassroom, "comboClassroom", 12);
    m_checkDays = named(new QCheckBox(tr("&Only from")), "checkDays");
    // Both dates start at today, so ticking the box alone limits the views to today.
    m_dateFrom = named(new QDateEdit(QDate::currentDate()), "dateFrom");
    m_dateTo = named(new QDateEdit(QDate::currentDate()), "dateTo");
    for (QDateEdit *edit : {m_dateFrom, m_dateTo}) {
        edit->setCalendarPopup(true);
        // The ISO format matches the dates in daysText and in archive names.
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // The last day is never before the first: it cannot be set earlier,
    // and a first day moved past it takes it along.
    m_dateTo->setMinimumDate(m_dateFrom->date());
    connect(m_dateFrom, &QDateEdit::dateChanged, m_dateTo, &QDateEdit::setMinimumDate);
    scope->addWidget(labelClassroom);
    scope->addWidget(m_comboClassroom, 1);
    scope->addSpacing(12);
    scope->addWidget(m_checkDays);
    scope->addWidget(m_dateFrom);
    scope->addWidget(plainLabel(tr("to"), "labelTo"));
    scope->addWidget(m_dateTo);
    scope->addStretch(1);
    column->addLayout(scope);

    m_tabsBoard = named(new QTabWidget, "tabsBoard");
    column->addWidget(m_tabsBoard, 1);
    m_tabsBoard->addTab(buildClassPage(), tr("Class"));
    m_tabsBoard->addTab(buildReportsPage(), tr("Reports"));
    m_tabsBoard->addTab(buildPupilsPage(), tr("Pupils"));

    // Changing the classroom rebuilds the choices first, because the pupil boxes list only that
    // classroom's pupils. The scope change then refilters the views. refreshChoices blocks this
    // combo's signals while it rebuilds it, so this handler does not run again from inside itself.
    connect(m_comboClassroom, &QComboBox::currentIndexChanged, this, [this] {
        refreshChoices();
        scopeChanged();
    });
    // Each of these scope changes refilters the reports and rebuilds the grid and the pupil view
    // at once, not through the timers.
    connect(m_checkDays, &QCheckBox::toggled, this, &BoardWindow::scopeChanged);
    connect(m_dateFrom, &QDateEdit::dateChanged, this, &BoardWindow::scopeChanged);
    connect(m_dateTo, &QDateEdit::dateChanged, this, &BoardWindow::scopeChanged);
    // A tab change also saves the tab index as part of the view.
    connect(m_tabsBoard, &QTabWidget::currentChanged, this, [this] {
        if (m_pupilViewStale && m_tabsBoard->currentWidget() == m_tablePupil->parentWidget())
            refreshPupilView();
        keepView();
    });
}

QWidget *BoardWindow::buildClassPage()
{
    auto *page = named(new QWidget, "pageClass");
    auto *column = new QVBoxLayout(page);
    auto *notPlayed = new QHBoxLayout;
    auto *labelNotPlayed = plainLabel(tr("&Not played yet:"), "labelNotPlayedChoice");
    m_comboNotPlayed = labelledChoice(labelNotPlayed, "comboNotPlayed", 14);
    // The order of these items matters: showNotPlayed treats index 0 as today, index 1 as this
    // week, and anything else as the chosen days. restoreView clamps a saved index into this
    // range.
    m_comboNotPlayed->addItems({tr("today"), tr("this week"), tr("in the chosen days")});
    m_labelNotPlayed = plainLabel({}, "labelNotPlayed");
    m_labelNotPlayed->setWordWrap(true);
    m_labelNotPlayed->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    notPlayed->addWidget(labelNotPlayed, 0, Qt::AlignTop);
    notPlayed->addWidget(m_comboNotPlayed, 0, Qt::AlignTop);
    notPlayed->addWidget(m_labelNotPlayed, 1);
    column->addLayout(notPlayed);

    // The grid is shown through a sorting proxy that sorts by the model's sort role. Dynamic
    // sorting keeps a rebuilt grid in the teacher's order without another click.
    m_gridModel = new ClassGridModel(this);
    m_gridSorted = new ClassGridSorter(this);
    m_gridSorted->setSourceModel(m_gridModel);
    m_gridSorted->setSortRole(ClassGridModel::kSortRole);
    m_gridSorted->setDynamicSortFilter(true);
    m_tableGrid = named(new QTableView, "tableGrid");
    m_tableGrid->setModel(m_gridSorted);
    m_tableGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableGrid->verticalHeader()->hide();
    m_tableGrid->setWordWrap(true);
    // Each cell is two lines: the scores, then the rounds.
    m_tableGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() * 2 + 8);
    // Sized for their usual contents in the font in use: the drills' two
    // lines, a name, a classroom, a count and a time.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Drill columns, which the model adds and removes, take this default width: 176 pixels when a
    // digit is 8 pixels wide. They can shrink to no less than six digits.
    m_tableGrid->horizontalHeader()->setDefaultSectionSize(digit * 22);
    m_tableGrid->horizontalHeader()->setMinimumSectionSize(digit * 6);
    // The grid starts sorted by pupil name, ascending; restoreView may replace this with the saved
    // sort.
    m_tableGrid->horizontalHeader()->setSortIndicator(ClassGridModel::PupilColumn, Qt::AscendingOrder);
    m_tableGrid->setSortingEnabled(true);
    m_tableGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's items depend on the pupil under the cursor; showGridMenu builds it.
    connect(m_tableGrid, &QWidget::customContextMenuRequested, this, &BoardWindow::showGridMenu);
    connect(m_tableGrid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { keepView(); });
    // The grid's columns come and go with the drills played: the fixed ones
    // get their widths back each time.
    const auto sizeFixedColumns = [this, digit] {
        m_tableGrid->setColumnWidth(ClassGridModel::PupilColumn, digit * 26);
        m_tableGrid->setColumnWidth(ClassGridModel::ClassroomColumn, digit * 11);
        m_tableGrid->setColumnWidth(ClassGridModel::RoundsColumn, digit * 8);
        m_tableGrid->setColumnWidth(ClassGridModel::LastPlayedColumn, digit * 17);
    };
    connect(m_gridModel, &QAbstractItemModel::modelReset, this, sizeFixedColumns);
    sizeFixedColumns();
    column->addWidget(m_tableGrid, 1);

    auto *under = new QHBoxLayout;
    m_labelGrid = plainLabel({}, "labelGrid");
    auto *exportGrid = named(new QPushButton(tr("E&xport Grid as CSV...")), "buttonExportGrid");
    auto *printGrid = named(new QPushButton(tr("P&rint Class Summary...")), "buttonPrintSummary");
    // The button and the File menu item call the same method, so both export the grid as currently
    // sorted.
    connect(exportGrid, &QPushButton::clicked, this, &BoardWindow::askForGridCsvFile);
    connect(printGrid, &QPushButton::clicked, this, &BoardWindow::printSummary);
    under->addWidget(m_labelGrid, 1);
    under->addWidget(exportGrid);
    under->addWidget(printGrid);
    column->addLayout(under);
    // Only the not-played label depends on this choice; the grid itself is not rebuilt.
    connect(m_comboNotPlayed, &QComboBox::currentIndexChanged, this, [this] {
        showNotPlayed();
        keepView();
    });
    return page;
}

QWidget *BoardWindow::buildReportsPage()
{
    auto *page = named(new QWidget, "pageReports");
    auto *column = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    auto *labelPupil = plainLabel(tr("&Pupil:"), "labelPupil");
    m_comboPupil = labelledChoice(labelPupil, "comboPupil", 12);
    auto *labelDrill = plainLabel(tr("&Drill:"), "labelDrill");
    m_comboDrill = labelledChoice(labelDrill, "comboDrill", 16);
    filters->addWidget(labelPupil);
    filters->addWidget(m_comboPupil, 1);
    filters->addSpacing(12);
    filters->addWidget(labelDrill);
    filters->addWidget(m_comboDrill, 2);
    column->addLayout(filters);
    m_tableReports = named(new QTableView, "tableReports");
    column->addWidget(m_tableReports, 1);
    m_labelShown = plainLabel({}, "labelShown");
    column->addWidget(m_labelShown);

    // The reports table uses its model directly, with no proxy, so a view row is a model row.
    // askToRemoveSelected relies on this when it asks idAt for a row.
    m_reportsModel = new ReportsModel(this);
    m_tableReports->setModel(m_reportsModel);
    m_tableReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableReports->verticalHeader()->hide();
    m_tableReports->horizontalHeader()->setStretchLastSection(true);
    m_tableReports->setWordWrap(false);
    // Newest first until the teacher clicks another column; the model asks
    // the store to sort every report kept, not just the rows it holds.
    m_tableReports->horizontalHeader()->setSortIndicator(ReportsModel::ReceivedColumn, Qt::DescendingOrder);
    m_tableReports->setSortingEnabled(true);
    // Columns sized for their usual contents in the font in use, so a
    // larger font widens them with it.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_tableReports->setColumnWidth(ReportsModel::ReceivedColumn, digit * 22);
    m_tableReports->setColumnWidth(ReportsModel::ComputerColumn, digit * 17);
    m_tableReports->setColumnWidth(ReportsModel::PupilColumn, digit * 28);
    m_tableReports->setColumnWidth(ReportsModel::DrillColumn, digit * 36);
    m_tableReports->setColumnWidth(ReportsModel::ScoreColumn, digit * 12);
    // The label under the table is updated whenever the model reports a change in what it shows.
    connect(m_reportsModel, &ReportsModel::shownChanged, this, &BoardWindow::showShown);
    connect(m_tableReports->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { keepView(); });

    // Pupil and drill narrow only the Reports view; the grid and pupil view depend only on the
    // classroom and the days, so they are left as they are.
    const auto refilter = [this] {
        m_reportsModel->setFilter(currentFilter());
        keepView();
    };
    connect(m_comboPupil, &QComboBox::currentIndexChanged, this, refilter);
    connect(m_comboDrill, &QComboBox::currentIndexChanged, this, refilter);
    return page;
}

QWidget *BoardWindow::buildPupilsPage()
{
    auto *page = named(new QWidget, "pagePupils");
    auto *column = new QVBoxLayout(page);
    auto *choosePupil = new QHBoxLayout;
    auto *labelPupilView = plainLabel(tr("P&upil:"), "labelPupilView");
    m_comboPupilView = labelledChoice(labelPupilView, "comboPupilView", 16);
    auto *printParents = named(new QPushButton(tr("Print Page for &Parents...")), "buttonParentsPage");
    // false prints only the pupil chosen in this view; the File menu item passes true for the
    // whole grid.
    connect(printParents, &QPushButton::clicked, this, [this] { printParentsPages(false); });
    choosePupil->addWidget(labelPupilView);
    choosePupil->addWidget(m_comboPupilView);
    choosePupil->addStretch(1);
    choosePupil->addWidget(printParents);
    column->addLayout(choosePupil);
    // The drills' figures above, their chart over the days below; the
    // teacher moves the line between them.
    auto *split = named(new QSplitter(Qt::Vertical), "splitPupil");
    m_tablePupil = named(new QTableView, "tablePupil");
    m_chartPupil = named(new ProgressChartView, "chartPupil");
    // For example, a font 16 pixels high gives the chart at least 192 pixels.
    m_chartPupil->setMinimumHeight(fontMetrics().height() * 12);
    // Room for the heading and five drills before the chart takes the rest.
    m_tablePupil->setMinimumHeight(fontMetrics().lineSpacing() * 9);
    split->addWidget(m_tablePupil);
    split->addWidget(m_chartPupil);
    // Extra height is split one part to the table and two to the chart.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);

    // Unlike the grid, this proxy is not set to dynamic sorting; it sorts by the model's own sort
    // role.
    m_pupilModel = new PupilDrillModel(this);
    m_pupilSorted = new QSortFilterProxyModel(this);
    m_pupilSorted->setSourceModel(m_pupilModel);
    m_pupilSorted->setSortRole(PupilDrillModel::kSortRole);
    m_tablePupil->setModel(m_pupilSorted);
    m_tablePupil->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tablePupil->verticalHeader()->hide();
    m_tablePupil->horizontalHeader()->setStretchLastSection(true);
    m_tablePupil->setWordWrap(false);
    // A pupil's drills by name until the teacher clicks another column.
    m_tablePupil->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_tablePupil->setSortingEnabled(true);
    // The first column holds drill names and is 36 digits wide; the last column stretches to the
    // edge.
    m_tablePupil->setColumnWidth(0, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 36);
    // Choosing a pupil refreshes the figures and the chart.
    connect(m_comboPupilView, &QComboBox::currentIndexChanged, this, [this] { refreshPupilView(); });
    return page;
}

void BoardWindow::buildMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    // Menu items and the Class page's buttons share their slots, so both paths behave the same.
    m_actionExportCsv = fileMenu->addAction(tr("&Export Reports as CSV..."), this, &BoardWindow::askForCsvFile);
    m_actionExportCsv->setObjectName(QStringLiteral("actionExportCsv"));
    m_actionExportGrid = fileMenu->addAction(tr("Export Class &Grid as CSV..."), this, &BoardWindow::askForGridCsvFile);
    m_actionExportGrid->setObjectName(QStringLiteral("actionExportGrid"));
    m_actionPrintSummary = fileMenu->addAction(tr("&Print Class Summary..."), this, &BoardWindow::printSummary);
    m_actionPrintSummary->setObjectName(QStringLiteral("actionPrintSummary"));
    m_actionParentsPages = fileMenu->addAction(tr("Print Pages for P&arents of the Class..."), this,
                                               [this] { printParentsPages(true); });
    m_actionParentsPages->setObjectName(QStringLiteral("actionParentsPages"));
    fileMenu->addSeparator();
    m_actionNewTerm = fileMenu->addAction(tr("Start a &New Term..."), this, &BoardWindow::askForNewTerm);
    m_actionNewTerm->setObjectName(QStringLiteral("actionNewTerm"));
    QAction *oldTerm = fileMenu->addAction(tr("&Open an Old Term..."), this, &BoardWindow::askForOldTerm);
    m_actionImport =
        fileMenu->addAction(tr("A&dd Reports from a Class Board File..."), this, &BoardWindow::askForBoardFile);
    m_actionImport->setObjectName(QStringLiteral("actionImport"));
    oldTerm->setObjectName(QStringLiteral("actionOldTerm"));
    fileMenu->addSeparator();
    // Quit goes through close(), so closeEvent's check for reports not yet kept still runs.
    m_actionQuit = fileMenu->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    m_actionQuit->setObjectName(QStringLiteral("actionQuit"));
    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    // Undo stays disabled until a removal succeeds; the removed handler enables it.
    m_actionUndoRemoval = editMenu->addAction(tr("&Undo Removal"), QKeySequence::Undo, this, &BoardWindow::undoRemoval);
    m_actionUndoRemoval->setObjectName(QStringLiteral("actionUndoRemoval"));
    m_actionUndoRemoval->setEnabled(false);
    QAction *remove = editMenu->addAction(tr("&Remove Selected Reports..."), QKeySequence::Delete, this,
                                          &BoardWindow::askToRemoveSelected);
    remove->setObjectName(QStringLiteral("actionRemoveReports"));
    // Delete is the table's key only: in a text box it deletes text.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action must belong to the table for a widget-with-children shortcut to fire there; from
    // the menu it works anywhere.
    m_tableReports->addAction(remove);
    QMenu *settingsMenu = menuBar()->addMenu(tr("&Settings"));
    m_actionProgramIds = settingsMenu->addAction(tr("&Program IDs..."), this, &BoardWindow::askForProgramIds);
    m_actionProgramIds->setObjectName(QStringLiteral("actionProgramIds"));
    m_actionClassLists = settingsMenu->addAction(tr("&Class Lists..."), this, &BoardWindow::askForClassLists);
    m_actionClassLists->setObjectName(QStringLiteral("actionClassLists"));
    m_actionDeskNames = settingsMenu->addAction(tr("&Desk Names..."), this, &BoardWindow::askForDeskNames);
    m_actionStorePlace = settingsMenu->addAction(tr("&Where Reports Are Kept..."), this, &BoardWindow::askForStorePlace);
    m_actionStorePlace->setObjectName(QStringLiteral("actionStorePlace"));
    m_actionDeskNames->setObjectName(QStringLiteral("actionDeskNames"));
    QMenu *helpMenu = menuBar()->addMenu(tr("&Help"));
    QAction *help = helpMenu->addAction(tr("Class Board &Help"), QKeySequence::HelpContents, this, &BoardWindow::showHelp);
    help->setObjectName(QStringLiteral("actionHelp"));
    QAction *about = helpMenu->addAction(tr("&About %1").arg(QString::fromLatin1(ProductInfo::kBoardName)), this,
                                         [this] { showBoardAbout(this); });
    about->setObjectName(QStringLiteral("actionAbout"));
}

// An old term's window has no ingest, so it returns an empty list.
QStringList BoardWindow::programIds() const
{
    return m_ingest ? m_ingest->programIds() : QStringList();
}

// The IDs are trimmed, unusable ones dropped and duplicates removed, keeping the first order. For
// example, " A ", "A", "B" becomes "A", "B" if both are usable. Without an ingest the method stops
// before saving, so an old term's window does not change the saved list.
void BoardWindow::setProgramIds(const QStringList &ids)
{
    QStringList kept;
    for (const QString &id : ids) {
        const QString trimmed = id.trimmed();
        if (isUsableProgramId(trimmed) && !kept.contains(trimmed))
            kept.append(trimmed);
    }
    if (!m_ingest)
        return;
    QSettings().setValue(kProgramIdsKey, kept);
    m_ingest->setProgramIds(kept);
    // The classroom box lists program IDs first, so it is rebuilt.
    refreshChoices();
}

// Without an ingest, the status label already holds the archive's text. Otherwise the ingest's
// status comes first, and a setup problem from keepSetup follows on a line of its own until a
// later keep succeeds.
QString BoardWindow::statusText() const
{
    if (!m_ingest)
        return m_labelStatus->text();
    QString text = m_ingest->statusText();
    if (!m_setupProblem.isEmpty())
        text += QLatin1Char('\n') + m_setupProblem;
    return text;
}

// The text is set only when it differs, because the ingest signals a status change often.
void BoardWindow::showStatus()
{
    const QString text = statusText();
    if (m_labelStatus->text() != text)
        m_labelStatus->setText(text);
}

// Runs when the ingest has the store open, and again after the school's server comes back. The
// reader and setup writer are reopened on the ingest's current source, then the class is read
// afresh.
void BoardWindow::storeReadable()
{
    m_storeOpen = m_store.openReader(m_ingest->source());
    m_setupWriter.openWriter(m_ingest->source());
    m_setupWriter.setChangeMark(m_ingest->changeMark());
    // Another board of the school has kept reports, or changed a class
    // list: shown as this board's own are.
    m_store.watchChanges(this, m_ingest->changeMark(), [this](bool setup) {
        if (setup)
            setupChanged();
        else
            m_tableStale = true;
    });
    m_reportsModel->setDeskNames(m_store.classSetup().desks);
    m_reportsModel->setStore(&m_store);
    m_reportsModel->setFilter(currentFilter());
    readClass();
}

// One read of the class runs at a time. A request made during a read sets m_readAgain, and when
// that read ends, its result is replaced by a fresh read instead of being shown.
void BoardWindow::readClass()
{
    if (m_recordThread) {
        m_readAgain = true;
        return;
    }
    m_readAgain = false;
    // Every kept report is read once, on a thread of its own over a
    // connection of its own (about a second at 100,000), while the board
    // goes on taking reports; after that only new ones are read.
    static QAtomicInt readers;
    const QString connection = QStringLiteral("classRecord%1").arg(readers.fetchAndAddRelaxed(1));
    // The record is made there too: folding every name and grouping a
    // term's reports is work the window should not wait for.
    auto read = std::make_shared<ClassRecord>();
    // The source is captured by value at the start and the lambda does not touch the window, so
    // the read does not depend on the window's members while it runs.
    m_recordThread = QThread::create([source = source(), connection, read] {
        ReportStore reader(connection);
        // If the reader cannot open, nothing is read and the record comes back empty; the thread
        // still finishes and the handler below runs.
        if (!reader.openReader(source))
            return;
        read->setSetup(reader.classSetup());
        // A part at a time, so that the reports are never all in memory
        // twice over, as rows and as the record.
        constexpr int kPart = 20'000;
        for (;;) {
            // For example, with 45,000 reports the parts are 20,000, 20,000 and 5,000, and the
            // loop stops after the third because it is short. With exactly 40,000, one more read
            // returns nothing and ends the loop.
            const QList<ReportStore::Stored> part = reader.after(read->lastId(), {}, kPart);
            read->add(part);
            if (part.size() < kPart)
                break;
        }
    });
    // Owned by the window too, so that a read which ended just before the
    // window closed is not left behind with its deletion still queued.
    m_recordThread->setParent(this);
    // The thread emits finished from its own thread, so this handler runs queued on the window's
    // thread, and only there is m_record touched.
    connect(m_recordThread, &QThread::finished, this, [this, read] {
        m_recordThread->deleteLater();
        m_recordThread = nullptr;
        // The record read replaces the whole of m_record, including whatever refreshTable had
        // added during the read.
        m_record = std::move(*read);
        m_recordRead = true;
        // A newer request discards this result's display; classReadDone runs only after the last
        // read.
        if (m_readAgain) {
            readClass();
            return;
        }
        classReadDone();
    });
    m_recordThread->start();
}

// Finishes the class read: it catches up, fills the choices, completes restoreView, and then fills
// the views one turn of the event loop later.
void BoardWindow::classReadDone()
{
    // What was kept while the class was read.
    m_record.add(m_store.after(m_record.lastId(), {}, INT_MAX));
    refreshChoices();
    // This is restoreView's second step: the classroom, pupil and drill boxes now hold the items
    // the saved view names.
    restoreView();
    // The views are filled on the next turn of the event loop: each half
    // of the work is a frame of its own, and neither keeps the window
    // waiting long on a large class.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Another read began before this queued call ran; that read calls classReadDone again
            // when it ends.
            if (m_recordThread)
                return;
            // The flag is set so that the next timer tick also sees the table as read.
            m_tableStale = true;
            refreshTable();
            refreshClassViews();
            emit classRead();
            // A class summary requested while the class was being read is printed now.
            printWhenRead();
        },
        Qt::QueuedConnection);
}

// The counts are used only to mark the table stale; the lists of names are not needed here.
void BoardWindow::reportsStored(int added, const QStringList &, const QStringList &)
{
    if (added > 0)
        m_tableStale = true;
}

// Pushes what the ingest holds into the store and refreshes the table at once instead of at the
// next timer tick.
void BoardWindow::storeQueued()
{
    if (m_ingest)
        m_ingest->flush();
    if (m_tableStale)
        refreshTable();
}

void BoardWindow::closeForSession()
{
    // closeEvent skips the question about reports not yet kept when this flag is set.
    m_closingForSession = true;
    close();
}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    // An old term's window has nothing waiting and closes at once; its view is not saved.
    if (!m_ingest) {
        event->accept();
        return;
    }
    // Flushed first, so that waiting counts only what a last attempt could not keep.
    m_ingest->flush();
    const qsizetype waiting = m_ingest->waiting();
    // No question is asked when nothing is waiting, when the session is ending, or while the
    // ingest's keeping is ReadOnlyNewer.
    if (waiting > 0 && !m_closingForSession && m_ingest->keeping() != BoardIngest::Keeping::ReadOnlyNewer) {
        // The one way a heard report can still be lost: say so and let the
        // teacher mend the cause first.
        const auto answer = QMessageBox::warning(
            this, tr("Reports not kept yet"),
            tr("%n report(s) could not be kept yet:\n\n%1\n\nIf you quit now, they are lost. Quit anyway?", nullptr,
               int(std::min<qsizetype>(waiting, INT_MAX)))
                .arg(statusText()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default, so Enter keeps the board open.
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // The view is saved at the last moment, so choices made since the last save are kept too.
    keepView();
    event->accept();
}

// An empty program ID means every classroom. The dates are left unset when the days box is
// unticked.
ClassRecord::Scope BoardWindow::currentScope() const
{
    ClassRecord::Scope scope;
    scope.programId = m_comboClassroom->currentData().toString();
    if (m_checkDays->isChecked()) {
        scope.from = m_dateFrom->date();
        scope.to = m_dateTo->date();
    }
    return scope;
}

// The filter for the Reports view and its CSV export, built from the classroom, pupil, drill and
// day choices.
ReportStore::Filter BoardWindow::currentFilter() const
{
    ReportStore::Filter filter;
    filter.programId = m_comboClassroom->currentData().toString();
    // A chosen pupil replaces the classroom with the pupil's own, so the filter narrows correctly
    // even under All classrooms. Every spelling merged into the pupil is matched; with no
    // spellings, the pupil's name is matched.
    if (m_comboPupil->currentIndex() > 0) {
        const ClassRecord::Pupil pupil = pupilFromChoice(m_comboPupil);
        // Every spelling of the pupil, in the pupil's own classroom.
        filter.programId = pupil.programId;
        filter.names = pupil.spellings.isEmpty() ? QStringList{pupil.name} : pupil.spellings;
    }
    // Index 0 is All drills, so it gives an empty drill, which matches any drill.
    filter.drill = m_comboDrill->currentIndex() > 0 ? m_comboDrill->currentData().toString() : QString();
    if (m_checkDays->isChecked()) {
        filter.from = m_dateFrom->date();
        filter.to = m_dateTo->date();
    }
    return filter;
}

QString BoardWindow::daysText() const
{
    if (!m_checkDays->isChecked())
        return tr("every day kept");
    // One day shows as "day" with a single date; two different dates show as "days ... to ...".
    if (m_dateFrom->date() == m_dateTo->date())
        return tr("day %1").arg(m_dateFrom->date().toString(Qt::ISODate));
    return tr("days %1 to %2").arg(m_dateFrom->date().toString(Qt::ISODate), m_dateTo->date().toString(Qt::ISODate));
}

// The chosen classroom's ID, or under All classrooms a comma-separated list of every room in the
// box; index 0 is All classrooms and is skipped.
QString BoardWindow::classText() const
{
    const QString classroom = m_comboClassroom->currentData().toString();
    if (!classroom.isEmpty())
        return classroom;
    QStringList rooms;
    for (int i = 1; i < m_comboClassroom->count(); ++i)
        rooms.append(m_comboClassroom->itemData(i).toString());
    return rooms.join(QStringLiteral(", "));
}

// Combo data is the program ID, a newline, then the pupil key, for example "R5\nanna" for program
// "R5" and key "anna". The All pupils item has empty data and gives an empty pupil, as does a
// pupil no longer in the record.
ClassRecord::Pupil BoardWindow::pupilFromChoice(const QComboBox *combo) const
{
    const QString identity = combo->currentData().toString();
    const qsizetype split = identity.indexOf(QLatin1Char('\n'));
    if (split < 0)
        return {};
    const QString programId = identity.left(split);
    const QString key = identity.mid(split + 1);
    for (const ClassRecord::Pupil &pupil : m_record.pupils(programId)) {
        if (pupil.key == key)
            return pupil;
    }
    return {};
}

// Rebuilds the classroom, pupil and drill boxes from the program IDs, the store and the record,
// keeping each box's choice when it is still offered.
void BoardWindow::refreshChoices()
{
    const QString classroom = m_comboClassroom->currentData().toString();
    // The classrooms are gathered in order: the program IDs, then rooms found in the store, then
    // rooms with a class list. Duplicates are skipped, keeping the first position.
    QStringList classrooms = programIds();
    // Before the file is open there is nothing to ask it.
    const QStringList kept = m_storeOpen ? m_store.classrooms() : QStringList();
    for (const QString &room : kept) {
        if (!classrooms.contains(room))
            classrooms.append(room);
    }
    for (auto list = m_record.setup().lists.cbegin(); list != m_record.setup().lists.cend(); ++list) {
        if (!list->isEmpty() && !classrooms.contains(list.key()))
            classrooms.append(list.key());
    }
    {
        // Signals are blocked while a box is emptied and refilled, so each clear and add does not
        // trigger a refilter. The caller refilters when it needs to.
        const QSignalBlocker blocker(m_comboClassroom);
        m_comboClassroom->clear();
        m_comboClassroom->addItem(tr("All classrooms"), QString());
        for (const QString &room : std::as_const(classrooms))
            m_comboClassroom->addItem(VisibleText::of(room, 40), room);
        const int index = m_comboClassroom->findData(classroom);
        // The previous classroom is chosen again when it is still listed; otherwise All
        // classrooms.
        m_comboClassroom->setCurrentIndex(index >= 0 ? index : 0);
    }

    // The class list's pupils first, then names on no list: a name that
    // arrives is always there to be chosen.
    const QList<ClassRecord::Pupil> pupils = m_record.pupils(m_comboClassroom->currentData().toString());
    const auto listed = [this](const QString &room) { return !m_record.setup().lists.value(room).isEmpty(); };
    const auto refillPupils = [&](QComboBox *combo, const QString &all) {
        const QString current = combo->currentData().toString();
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (!all.isEmpty())
            combo->addItem(all, QString());
        for (const ClassRecord::Pupil &pupil : pupils) {
            // A pupil is marked as off the list only when their room has a non-empty class list.
            QString text = ClassGridModel::pupilText(pupil, !pupil.onList && listed(pupil.programId));
            // With several classrooms shown together, each name gets its classroom, so equal names
            // in two rooms can be told apart.
            if (classroom.isEmpty() && classrooms.size() > 1)
                text += QStringLiteral(" - %1").arg(VisibleText::of(pupil.programId, 40));
            combo->addItem(text, pupil.programId + QLatin1Char('\n') + pupil.key);
        }
        const int index = combo->findData(current);
        combo->setCurrentIndex(index >= 0 ? index : 0);
    };
    refillPupils(m_comboPupil, tr("All pupils"));
    // The Pupils view has no All item, so its first pupil is chosen when the previous one is gone.
    refillPupils(m_comboPupilView, QString());

    const QString drill = m_comboDrill->currentData().toString();
    QStringList drills = m_storeOpen ? m_store.drills() : QStringList();
    // Drills are sorted by drillOrder first and by name within equal orders; progressOf sorts the
    // same way, so the chart's legend follows the box.
    std::sort(drills.begin(), drills.end(), [](const QString &a, const QString &b) {
        const int orderA = drillOrder(a);
        const int orderB = drillOrder(b);
        return orderA != orderB ? orderA < orderB : PupilName::lessThan(a, b);
    });
    {
        const QSignalBlocker blocker(m_comboDrill);
        m_comboDrill->clear();
        m_comboDrill->addItem(tr("All drills"), QString());
        for (const QString &name : std::as_const(drills))
            m_comboDrill->addItem(VisibleText::of(name, 60), name);
        const int index = m_comboDrill->findData(drill);
        m_comboDrill->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// Reads reports that arrived after the record's last id, adds them to the record and the table,
// and marks the grid and pupil view stale.
void BoardWindow::refreshTable()
{
    // The views all show one moment: while the class is read, they wait;
    // before the file is open there is nothing to show.
    if (m_recordThread || !m_storeOpen)
        return;
    m_tableStale = false;
    const qint64 readUpTo = m_record.lastId();
    // With the limit at INT_MAX, every arrival since the last refresh is read in one call.
    const QList<ReportStore::Stored> arrived = m_store.after(readUpTo, {}, INT_MAX);
    // The school's server has gone: the views keep what they show until the
    // ingest has it again and everything is read afresh (storeReadable).
    if (m_store.connectionLost())
        return;
    bool newChoice = false;
    if (!arrived.isEmpty()) {
        // The identities known to the Pupils box cover every pupil of the chosen classroom,
        // because that box has no All item.
        QSet<QString> known;
        for (int i = 0; i < m_comboPupilView->count(); ++i)
            known.insert(m_comboPupilView->itemData(i).toString());
        const QSet<QString> drills = [this] {
            QSet<QString> names;
            for (int i = 1; i < m_comboDrill->count(); ++i)
                names.insert(m_comboDrill->itemData(i).toString());
            return names;
        }();
        // The arrivals are added first, and each identity is then built the same way
        // refreshChoices builds combo data, so the comparison is between like values.
        m_record.add(arrived);
        for (const ReportStore::Stored &report : arrived) {
            const QString identity = report.programId + QLatin1Char('\n') + m_record.pupilKeyOf(report.programId, report.name);
            // The choices are rebuilt at most once: the first arrival from an unknown pupil, drill
            // or classroom is enough.
            if (!known.contains(identity) || !drills.contains(report.drill)
                || m_comboClassroom->findData(report.programId) < 0) {
                newChoice = true;
                break;
            }
        }
    }
    if (newChoice)
        refreshChoices();
    // The model gets the id it had read up to and the new rows, so it can place them without
    // reading everything again.
    m_reportsModel->refresh(readUpTo, arrived);
    // The class at a glance follows within a second: it sums every report
    // of the days chosen, which is more than a flood leaves time for at
    // each refresh of the table.
    m_classStale = true;
    if (!m_classTimer->isActive())
        m_classTimer->start();
    // The pupil's view follows what arrives too, once it is looked at.
    m_pupilViewStale = true;
    if (m_tabsBoard->currentWidget() == m_tablePupil->parentWidget())
        refreshPupilView();
}

// The Reports view, grid and pupil view are refiltered at once, and the view is saved.
void BoardWindow::scopeChanged()
{
    m_reportsModel->setFilter(currentFilter());
    refreshClassViews();
    refreshPupilView();
    keepView();
}

// Rebuilds the grid and its summary line for the current scope. It also clears the stale flag that
// the class timer checks.
void BoardWindow::refreshClassViews()
{
    m_classStale = false;
    const ClassRecord::Grid grid = m_record.grid(currentScope());
    // Rooms with a non-empty class list let the grid model tell which off-list names to mark.
    QSet<QString> listedRooms;
    for (auto list = m_record.setup().lists.cbegin(); list != m_record.setup().lists.cend(); ++list) {
        if (!list->isEmpty())
            listedRooms.insert(list.key());
    }
    m_gridModel->setGrid(grid, listedRooms);
    int rounds = 0;
    for (int p = 0; p < grid.pupils.size(); ++p)
        rounds += grid.roundsOf(p);
    // For example: "3 pupils, 1 round in every day kept."
    const QString pupils = grid.pupils.size() == 1 ? tr("1 pupil") : tr("%1 pupils").arg(grid.pupils.size());
    m_labelGrid->setText(tr("%1, %2 in %3.")
                             .arg(pupils, rounds == 1 ? tr("1 round") : tr("%1 rounds").arg(groupedCount(rounds)),
                                  daysText()));
    showNotPlayed();
}

// Fills the not-played label for the chosen period, using the classroom choice but not the pupil
// or drill.
void BoardWindow::showNotPlayed()
{
    ClassRecord::Scope scope;
    scope.programId = m_comboClassroom->currentData().toString();
    const QDate today = QDate::currentDate();
    switch (m_comboNotPlayed->currentIndex()) {
    case 0:
        scope.from = scope.to = today;
        break;
    case 1:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this goes back to Monday. On a
        // Wednesday (3) it moves back 2 days.
        scope.from = today.addDays(1 - today.dayOfWeek());
        scope.to = today;
        break;
    default:
        // The chosen days apply only when the days box is ticked; unticked, the scope has no
        // dates.
        scope = currentScope();
        break;
    }
    // Under All classrooms any non-empty list counts; otherwise only the chosen classroom's list
    // does.
    bool anyList = false;
    for (auto list = m_record.setup().lists.cbegin(); list != m_record.setup().lists.cend(); ++list)
        anyList = anyList || ((scope.programId.isEmpty() || list.key() == scope.programId) && !list->isEmpty());
    if (!anyList) {
        m_labelNotPlayed->setText(tr("Add the class list (Settings > Class Lists) to see who has not played yet."));
        return;
    }
    QStringList names;
    for (const ClassRecord::Pupil &pupil : m_record.notPlayed(scope))
        names.append(VisibleText::of(pupil.name, kLongestPupilName));
    // For example, two pupils give "A, B (2)"; an empty result means everyone listed has played in
    // that period.
    m_labelNotPlayed->setText(names.isEmpty() ? tr("Everyone on the class list has played.")
                                              : tr("%1 (%2)").arg(names.join(QStringLiteral(", "))).arg(names.size()));
}

// Compares the store's total for the filter with the rows the model holds. For example, 5,000
// reports with 500 rows loaded, newest first, read "Showing the newest 500 of 5000 reports".
void BoardWindow::showShown()
{
    const qint64 total = m_reportsModel->total();
    const int rows = m_reportsModel->rowCount();
    const ReportStore::Order order = m_reportsModel->order();
    const bool newestFirst = order.column == ReportStore::Column::Received && !order.ascending;
    if (total <= rows)
        m_labelShown->setText(total == 1 ? tr("1 report.") : tr("%1 reports.").arg(total));
    else if (newestFirst)
        m_labelShown->setText(tr("Showing the newest %1 of %2 reports; scroll down for more.").arg(rows).arg(total));
    else
        m_labelShown->setText(
            tr("Showing the first %1 of %2 reports in this order; scroll down for more.").arg(rows).arg(total));
}

void BoardWindow::refreshPupilView()
{
    m_pupilViewStale = false;
    const ClassRecord::Pupil pupil = pupilFromChoice(m_comboPupilView);
    const ClassRecord::Scope scope = currentScope();
    // With no pupil chosen, the table and chart are emptied, and the chart still gets the scope's
    // dates.
    if (pupil.key.isEmpty()) {
        m_pupilModel->setRows({});
        m_chartPupil->setProgress({}, {}, scope.from, scope.to);
        return;
    }
    m_pupilModel->setRows(m_record.summary(scope, &pupil));
    m_chartPupil->setProgress(pupil.name, progressOf(pupil, scope), scope.from, scope.to);
}

// Drills are collected in the order they first appear, then sorted like the drill box, so the
// legend reads in the same order as the table.
QList<DrillProgress> BoardWindow::progressOf(const ClassRecord::Pupil &pupil, const ClassRecord::Scope &scope) const
{
    // Drills by the names the tables give them, in the pupils' program's
    // order, so the chart's legend reads as the figures above it.
    QList<PupilRound> rounds;
    QStringList order;
    for (const ReportStore::Stored &report : m_record.reportsOf(pupil, scope)) {
        rounds.append({report.received, report.drill, report.score, report.outOf});
        if (!order.contains(report.drill))
            order.append(report.drill);
    }
    std::sort(order.begin(), order.end(), [](const QString &a, const QString &b) {
        const int orderA = drillOrder(a);
        const int orderB = drillOrder(b);
        return orderA != orderB ? orderA < orderB : PupilName::lessThan(a, b);
    });
    return progressByDrill(rounds, order);
}

void BoardWindow::printParentsPages(bool wholeClass)
{
    // Nothing is printed until the class has been read, because the pages would otherwise count
    // only part of the reports.
    if (!isClassRead())
        return;
    const ClassRecord::Scope scope = currentScope();
    QList<ClassRecord::Pupil> pupils;
    if (wholeClass) {
        // Pupils are taken in the grid's sorted row order, mapped to source rows, so the pages
        // come out in the order the teacher sorted.
        const ClassRecord::Grid &grid = m_gridModel->grid();
        for (int row = 0; row < m_gridSorted->rowCount(); ++row)
            pupils.append(grid.pupils[m_gridSorted->mapToSource(m_gridSorted->index(row, 0)).row()]);
    } else {
        const ClassRecord::Pupil pupil = pupilFromChoice(m_comboPupilView);
        if (!pupil.key.isEmpty())
            pupils.append(pupil);
    }
    if (pupils.isEmpty()) {
        QMessageBox::information(this, tr("Pages for Parents"), tr("Choose a pupil first."));
        return;
    }
    QList<ParentsPage> pages;
    for (const ClassRecord::Pupil &pupil : std::as_const(pupils))
        pages.append({pupil.name, pupil.programId, scope.from, scope.to, progressOf(pupil, scope)});
    const QString title = wholeClass ? tr("Pages for parents %1").arg(classText())
                                     : tr("Page for parents %1").arg(pupils.first().name);
    // A cancelled print dialog returns null, and then nothing is painted; the signal below is
    // emitted either way.
    if (std::unique_ptr<PageSurface> page = m_printing.openPrintDialogFor(title))
        paintParentsPages(*page, pages, QDate::currentDate());
    emit parentsPagesPrinted();
}

// The ingest removes the reports; the outcome comes back through its removed signal, which feeds
// the undo stack.
void BoardWindow::removeReports(const QList<qint64> &ids)
{
    if (m_ingest && !ids.isEmpty())
        m_ingest->remove(ids);
}

void BoardWindow::undoRemoval()
{
    if (!m_ingest || m_removals.isEmpty())
        return;
    // The latest removal is restored first. The action stays enabled while older removals remain.
    m_ingest->restore(m_removals.takeLast());
    m_actionUndoRemoval->setEnabled(!m_removals.isEmpty());
}

void BoardWindow::storeChanged()
{
    // Reports went out or came back: everything is read again.
    m_reportsModel->refresh();
    readClass();
}

void BoardWindow::askToRemoveSelected()
{
    if (!m_ingest)
        return;
    QList<qint64> ids;
    // The table has no proxy, so a selected view row is the model's row.
    for (const QModelIndex &row : m_tableReports->selectionModel()->selectedRows())
        ids.append(m_reportsModel->idAt(row.row()));
    if (ids.isEmpty())
        return;
    const auto answer = QMessageBox::question(
        this, tr("Remove Reports"),
        tr("Remove %1? You can bring them back with Edit > Undo Removal until the board closes.")
            .arg(ids.size() == 1 ? tr("this report") : tr("these %1 reports").arg(ids.size())),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default answer.
    if (answer == QMessageBox::Yes)
        removeReports(ids);
}

void BoardWindow::askToRemovePupil(const ClassRecord::Pupil &pupil)
{
    QList<qint64> ids;
    // A scope with the pupil's classroom and no dates covers every day kept.
    for (const ReportStore::Stored &report : m_record.reportsOf(pupil, {pupil.programId, {}, {}}))
        ids.append(report.id);
    if (ids.isEmpty())
        return;
    const auto answer = QMessageBox::question(
        this, tr("Remove Reports"),
        tr("Remove all %1 of %2's reports, on every day? You can bring them back with Edit > Undo Removal until the "
           "board closes.")
            .arg(ids.size())
            .arg(VisibleText::of(pupil.name, kLongestPupilName)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        removeReports(ids);
}

void BoardWindow::startNewTerm(const QString &path)
{
    if (!m_ingest)
        return;
    // The action is disabled until the archived signal re-enables it, so a second archiving cannot
    // start meanwhile.
    m_actionNewTerm->setEnabled(false);
    m_ingest->archiveTo(path);
}

void BoardWindow::askForNewTerm()
{
    // The count in the question is the store's total, not the filtered table's.
    const qint64 kept = m_store.count();
    const auto answer = QMessageBox::question(
        this, tr("Start a New Term"),
        tr("The %1 kept now move into an archive file of their own, which the board can open later (File > Open an "
           "Old Term), and the board starts the new term empty. Class lists, merged names and desk names stay.\n\n"
           "Choose where to keep the archive?")
            .arg(kept == 1 ? tr("1 report") : tr("%1 reports").arg(groupedCount(kept))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // The archive's suggested name carries today's date in ISO form, so successive terms get
    // different names.
    const QString name = tr("Class board to %1.sqlite").arg(QDate::currentDate().toString(Qt::ISODate));
    const QString path = QFileDialog::getSaveFileName(this, tr("Keep the Old Term As"), documentsPath(name),
                                                      tr("Class board files (*.sqlite)"));
    if (!path.isEmpty())
        startNewTerm(path);
}

void BoardWindow::askForOldTerm()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open an Old Term"), documentsPath({}),
                                                      tr("Class board files (*.sqlite);;All files (*)"));
    if (path.isEmpty())
        return;
    // An old term opens as a top-level window with no parent that deletes itself on close; it
    // shares this window's print service.
    auto *window = new BoardWindow(ArchiveFile{path}, m_printing);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void BoardWindow::showHelp()
{
    // One dialog is made and then reused; it belongs to the window.
    if (!m_help)
        m_help = new BoardHelpDialog(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

// Writes the reports the current filter lets through, in the table's current order. QSaveFile
// replaces the target only on commit, so a failed export leaves any earlier file as it was.
bool BoardWindow::exportCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The table's own columns and then the classroom and the desk's name,
    // after the columns earlier exports had, so that a spreadsheet made on
    // those still finds its columns.
    file.write(ReportCsv::header().toUtf8() + ",classroom,desk\r\n");
    const ReportStore::Filter filter = currentFilter();
    const QHash<QString, QString> &desks = m_record.setup().desks;
    const qint64 total = m_store.count(filter);
    // In the order the table shows, a page at a time.
    for (qint64 done = 0; done < total;) {
        const QList<ReportStore::Stored> rows =
            m_store.listed(filter, m_reportsModel->order(), ReportsModel::kPageRows * 10, done);
        if (rows.isEmpty())
            break;
        for (const ReportStore::Stored &row : rows) {
            file.write(ReportCsv::row(row.received, row.computer, row.name, row.version, row.score, row.outOf,
                                      row.drill, row.date, row.time)
                           .toUtf8()
                       + ',' + ReportCsv::cell(row.programId).toUtf8() + ','
                       + ReportCsv::cell(desks.value(row.computer)).toUtf8() + "\r\n");
        }
        done += rows.size();
    }
    // The result also reflects any write error during the export, and is false if the file was not
    // written.
    return file.commit();
}

// Writes the grid as the teacher sorted it: five fixed columns, then four columns per drill. For
// example, 2 drills give 13 columns.
bool BoardWindow::exportGridCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const ClassRecord::Grid &grid = m_gridModel->grid();
    QStringList header{QStringLiteral("pupil"), QStringLiteral("classroom"), QStringLiteral("on class list"),
                       QStringLiteral("rounds"), QStringLiteral("last played")};
    for (const QString &drill : grid.drills) {
        // Drill headers use gridDrillName, which may differ from the drill's raw name.
        const QString name = gridDrillName(drill);
        header << name + QStringLiteral(" rounds") << name + QStringLiteral(" last") << name + QStringLiteral(" best")
               << name + QStringLiteral(" % right");
    }
    QStringList cells;
    for (const QString &title : std::as_const(header))
        cells.append(ReportCsv::cell(title));
    file.write(cells.join(QLatin1Char(',')).toUtf8() + "\r\n");
    // In the grid's order, as the teacher sorted it.
    for (int row = 0; row < m_gridSorted->rowCount(); ++row) {
        const int p = m_gridSorted->mapToSource(m_gridSorted->index(row, 0)).row();
        const ClassRecord::Pupil &pupil = grid.pupils[p];
        const QDateTime last = grid.lastPlayed(p);
        cells = {ReportCsv::cell(pupil.name), ReportCsv::cell(pupil.programId),
                 ReportCsv::cell(pupil.onList ? QStringLiteral("yes") : QStringLiteral("no")),
                 ReportCsv::cell(QString::number(grid.roundsOf(p))),
                 ReportCsv::cell(last.isValid() ? last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString())};
        for (const ClassRecord::Cell &cell : grid.cells[p]) {
            // An unplayed drill writes 0 rounds and three empty cells, so every row keeps the
            // header's column count.
            if (cell.rounds == 0) {
                cells << ReportCsv::cell(QStringLiteral("0")) << ReportCsv::cell({}) << ReportCsv::cell({})
                      << ReportCsv::cell({});
                continue;
            }
            cells << ReportCsv::cell(QString::number(cell.rounds))
                  << ReportCsv::cell(QStringLiteral("%1 of %2").arg(cell.lastScore).arg(cell.lastOutOf))
                  << ReportCsv::cell(QStringLiteral("%1 of %2").arg(cell.bestScore).arg(cell.bestOutOf))
                  << ReportCsv::cell(QString::number(qRound(cell.share() * 100)));
        }
        file.write(cells.join(QLatin1Char(',')).toUtf8() + "\r\n");
    }
    return file.commit();
}

void BoardWindow::askForCsvFile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Reports as CSV"), documentsPath(QStringLiteral("reports.csv")),
                                                      tr("Comma-separated values (*.csv)"));
    if (path.isEmpty())
        return;
    if (!exportCsv(path)) {
        QMessageBox::warning(this, tr("Export Reports as CSV"),
                             tr("The file %1 could not be written. Choose a folder you can write to.").arg(path));
        return;
    }
    // The count shown is the model's total for the same filter the export used.
    const qint64 total = m_reportsModel->total();
    statusBar()->showMessage(total == 1 ? tr("1 report saved to %1").arg(path)
                                        : tr("%1 reports saved to %2").arg(groupedCount(total), path));
}

void BoardWindow::askForGridCsvFile()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Class Grid as CSV"),
                                                      documentsPath(QStringLiteral("class.csv")),
                                                      tr("Comma-separated values (*.csv)"));
    if (path.isEmpty())
        return;
    if (!exportGridCsv(path)) {
        QMessageBox::warning(this, tr("Export Class Grid as CSV"),
                             tr("The file %1 could not be written. Choose a folder you can write to.").arg(path));
        return;
    }
    statusBar()->showMessage(tr("The class grid (%1) saved to %2").arg(daysText(), path));
}

void BoardWindow::printSummary()
{
    // A summary already waiting is not requested twice, and the action stays disabled until it
    // prints.
    if (m_summaryWanted)
        return;
    m_summaryWanted = true;
    m_actionPrintSummary->setEnabled(false);
    // Printed once every kept report has been read: at once when the class
    // is read already, else when its reading ends.
    QMetaObject::invokeMethod(this, &BoardWindow::printWhenRead, Qt::QueuedConnection);
}

void BoardWindow::printWhenRead()
{
    if (!m_summaryWanted || !isClassRead())
        return;
    m_summaryWanted = false;
    m_actionPrintSummary->setEnabled(true);
    // The pupils in the grid's order, as the teacher sorted them; the grid
    // is made again first, so that it and the summary count the same
    // pupils.
    refreshClassViews();
    QList<int> pupilOfRow;
    // pupilOfRow gives, for each summed row, the index of its pupil; those rows are grouped into
    // the grid's pupil slots.
    const QList<ReportStore::PupilDrill> summed = m_record.summary(currentScope(), nullptr, &pupilOfRow);
    QList<QList<ReportStore::PupilDrill>> byPupil(m_gridModel->grid().pupils.size());
    for (qsizetype i = 0; i < summed.size(); ++i) {
        // A pupil index past the grid's pupils is dropped rather than indexing out of range.
        if (pupilOfRow[i] < byPupil.size())
            byPupil[pupilOfRow[i]].append(summed[i]);
    }
    QList<ReportStore::PupilDrill> rows;
    rows.reserve(summed.size());
    for (int row = 0; row < m_gridSorted->rowCount(); ++row)
        rows.append(byPupil.value(m_gridSorted->mapToSource(m_gridSorted->index(row, 0)).row()));
    const QString className = classText();
    // The name a print queue shows for the job, and a PDF printer's file
    // name.
    if (std::unique_ptr<PageSurface> page = m_printing.openPrintDialogFor(tr("Class summary %1").arg(className)))
        paintClassSummary(*page, rows, QDate::currentDate(), className, daysText());
    emit summaryPrinted();
}

// A success clears the standing setup problem. A failure words the fault for the teacher, puts it
// under the ingest's status line until a later success, and shows a warning box when the window is
// visible.
bool BoardWindow::keepSetup(const AddResult &result, const QString &what)
{
    if (result.ok()) {
        m_setupProblem.clear();
        showStatus();
        return true;
    }
    const QString path = m_ingest ? m_ingest->databasePath() : m_store.source().databaseName;
    QString why;
    switch (result.fault) {
    case StoreFault::DiskFull:
        why = tr("the disk that holds %1 is full. Make room on it, then do it again.").arg(path);
        break;
    case StoreFault::ReadOnly:
        why = tr("%1 may not be written by you (the file, its folder or its disk is read-only). Ask for it to be made "
                 "writable, then do it again.")
                  .arg(path);
        break;
    case StoreFault::Busy:
        why = tr("another program holds %1. Close it, then do it again.").arg(path);
        break;
    case StoreFault::Unreachable:
        why = tr("%1 cannot be reached just now. Do it again once the status line no longer says so.").arg(path);
        break;
    case StoreFault::NotAllowed:
        why = tr("%1 does not let this board's user change it (%2). Ask the school's IT.").arg(path, result.error);
        break;
    default:
        why = tr("the reports file %1 said: %2").arg(path, result.error);
        break;
    }
    m_setupProblem = tr("%1 could not be kept: %2").arg(what, why);
    showStatus();
    if (isVisible())
        QMessageBox::warning(this, QString::fromLatin1(ProductInfo::kBoardName), m_setupProblem);
    return false;
}

// The setup is taken from the writer, which holds the latest change. The record's setup is
// replaced first, because the desk names, choices, filter and views below all read it.
void BoardWindow::setupChanged()
{
    m_record.setSetup(m_setupWriter.classSetup());
    m_reportsModel->setDeskNames(m_record.setup().desks);
    refreshChoices();
    m_reportsModel->setFilter(currentFilter());
    refreshClassViews();
    refreshPupilView();
}

bool BoardWindow::setClassList(const QString &programId, const QStringList &names)
{
    // setupChanged runs even when keeping failed, so the views show what the writer holds.
    const bool kept = keepSetup(m_setupWriter.setClassList(programId, names), tr("The class list of %1").arg(programId));
    setupChanged();
    return kept;
}

bool BoardWindow::mergePupil(const ClassRecord::Pupil &variant, const QString &listedPupil)
{
    // The variant's key is aliased to the chosen list name; the reports themselves are left
    // unchanged.
    const bool kept = keepSetup(m_setupWriter.setAlias(variant.programId, variant.key, listedPupil),
                                tr("Merging %1 into %2").arg(VisibleText::of(variant.name, kLongestPupilName),
                                                             VisibleText::of(listedPupil, kLongestPupilName)));
    setupChanged();
    return kept;
}

bool BoardWindow::separatePupil(const ClassRecord::Pupil &pupil)
{
    bool kept = true;
    const QHash<QString, QString> aliases = m_record.setup().aliases.value(pupil.programId);
    for (auto alias = aliases.cbegin(); alias != aliases.cend(); ++alias) {
        // Every alias pointing at this pupil is cleared by setting it to an empty target.
        // keepSetup comes first in the condition, so every alias is tried even after one fails,
        // and kept ends false if any failed.
        if (PupilName::key(alias.value()) == pupil.key)
            kept = keepSetup(m_setupWriter.setAlias(pupil.programId, alias.key(), QString()),
                             tr("Separating the names merged into %1").arg(VisibleText::of(pupil.name, kLongestPupilName)))
                   && kept;
    }
    setupChanged();
    return kept;
}

bool BoardWindow::setDeskName(const QString &computer, const QString &name)
{
    const bool kept = keepSetup(m_setupWriter.setDeskName(computer, name), tr("The name of %1").arg(computer));
    setupChanged();
    return kept;
}

void BoardWindow::showGridMenu(const QPoint &at)
{
    const QModelIndex index = m_tableGrid->indexAt(at);
    if (!index.isValid())
        return;
    // In an old term's window the menu is not shown.
    const ClassRecord::Pupil pupil = m_gridModel->pupilAt(m_gridSorted->mapToSource(index).row());
    if (!m_ingest)
        return;
    const QStringList list = m_record.setup().lists.value(pupil.programId);
    QMenu menu(this);
    // Merging is offered only for an off-list name in a room that has a list.
    if (!pupil.onList && !list.isEmpty()) {
        menu.addAction(tr("&Merge Into a Pupil of the List..."), this, [this, pupil, list] {
            // The chooser lists the names sorted and cannot be edited, so only a name on the list
            // can be chosen.
            QStringList names = list;
            PupilName::sort(names);
            bool ok = false;
            const QString chosen = QInputDialog::getItem(
                this, tr("Merge Names"),
                tr("Which pupil of the %1 list typed \"%2\"? The reports are not changed; the merge can be undone.")
                    .arg(pupil.programId, VisibleText::of(pupil.name, kLongestPupilName)),
                names, 0, false, &ok);
            if (ok && !chosen.isEmpty())
                mergePupil(pupil, chosen);
        });
    }
    bool merged = false;
    const QHash<QString, QString> aliases = m_record.setup().aliases.value(pupil.programId);
    // Separating is offered only to a pupil on the list with at least one alias pointing at their
    // key.
    for (auto alias = aliases.cbegin(); alias != aliases.cend(); ++alias)
        merged = merged || (pupil.onList && PupilName::key(alias.value()) == pupil.key);
    if (merged)
        menu.addAction(tr("&Separate the Names Merged Into %1").arg(VisibleText::of(pupil.name, kLongestPupilName)),
                       this, [this, pupil] { separatePupil(pupil); });
    // Removal is offered when the pupil has rounds in the chosen scope, or is off the list.
    if (m_gridModel->grid().roundsOf(m_gridSorted->mapToSource(index).row()) > 0 || !pupil.onList) {
        menu.addSeparator();
        menu.addAction(tr("Re&move All Reports of %1...").arg(VisibleText::of(pupil.name, kLongestPupilName)), this,
                       [this, pupil] { askToRemovePupil(pupil); });
    }
    if (menu.isEmpty())
        return;
    // The context-menu position is in the viewport's coordinates, so it is mapped from there.
    menu.exec(m_tableGrid->viewport()->mapToGlobal(at));
}

void BoardWindow::askForProgramIds()
{
    ProgramIdsDialog dialog(programIds(), this);
    if (dialog.exec() == QDialog::Accepted)
        setProgramIds(dialog.ids());
}

void BoardWindow::askForClassLists()
{
    // The class lists can be edited for any room in the classroom box, which lists program IDs,
    // stored rooms and rooms with lists.
    QStringList classrooms;
    for (int i = 1; i < m_comboClassroom->count(); ++i)
        classrooms.append(m_comboClassroom->itemData(i).toString());
    if (classrooms.isEmpty()) {
        QMessageBox::information(this, tr("Class Lists"),
                                 tr("A class list belongs to a classroom's program ID. Add the program ID first "
                                    "(Settings > Program IDs)."));
        return;
    }
    const QHash<QString, QStringList> before = m_record.setup().lists;
    ClassListDialog dialog(classrooms, before, m_comboClassroom->currentData().toString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QHash<QString, QStringList> after = dialog.lists();
    for (auto list = after.cbegin(); list != after.cend(); ++list) {
        // Only lists that changed are written; each goes through its own keepSetup and
        // setupChanged.
        if (list.value() != before.value(list.key()))
            setClassList(list.key(), list.value());
    }
}

void BoardWindow::askForDeskNames()
{
    // The dialog lists the computers the store has heard from, with the names given so far.
    DeskNamesDialog dialog(m_store.computers(), m_record.setup().desks, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QHash<QString, QString> names = dialog.names();
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        // Only names that differ from the current setup are written.
        if (name.value() != m_record.setup().desks.value(name.key()))
            setDeskName(name.key(), name.value());
    }
}

void BoardWindow::keepView() const
{
    // An old term's window keeps nothing: the live board's view is the one
    // saved.
    if (!m_viewRestored || !m_ingest)
        return;
    QSettings settings;
    settings.setValue(kViewKey + QStringLiteral("classroom"), m_comboClassroom->currentData());
    settings.setValue(kViewKey + QStringLiteral("daysOnly"), m_checkDays->isChecked());
    settings.setValue(kViewKey + QStringLiteral("from"), m_dateFrom->date());
    settings.setValue(kViewKey + QStringLiteral("to"), m_dateTo->date());
    settings.setValue(kViewKey + QStringLiteral("pupil"), m_comboPupil->currentData());
    settings.setValue(kViewKey + QStringLiteral("drill"), m_comboDrill->currentData());
    settings.setValue(kViewKey + QStringLiteral("notPlayed"), m_comboNotPlayed->currentIndex());
    settings.setValue(kViewKey + QStringLiteral("tab"), m_tabsBoard->currentIndex());
    const QHeaderView *reports = m_tableReports->horizontalHeader();
    // Each sort is saved as a pair: column index and order as an int. restoreView checks the
    // pair's size and range before using it.
    settings.setValue(kViewKey + QStringLiteral("reportsSort"),
                      QList<QVariant>{reports->sortIndicatorSection(), int(reports->sortIndicatorOrder())});
    const QHeaderView *grid = m_tableGrid->horizontalHeader();
    settings.setValue(kViewKey + QStringLiteral("gridSort"),
                      QList<QVariant>{grid->sortIndicatorSection(), int(grid->sortIndicatorOrder())});
}

void BoardWindow::restoreView()
{
    // Called when the controls are made and again once the class is read,
    // when the classroom, pupil and drill it names can be chosen.
    if (m_viewRestored || !m_ingest)
        return;
    QSettings settings;
    const auto choose = [&settings](QComboBox *combo, const QString &key) {
        const int index = combo->findData(settings.value(kViewKey + key));
        if (settings.contains(kViewKey + key) && index >= 0)
            combo->setCurrentIndex(index);
    };
    // The first step restores what needs no record: the dates, the days box, the not-played
    // period, the tab and the sort indicators.
    if (!m_firstRestoreDone) {
        m_firstRestoreDone = true;
        // The date signals are blocked, so the from-to minimum link does not fire; the minimum of
        // the last day is set by hand before the dates.
        const QSignalBlocker blockFrom(m_dateFrom);
        const QSignalBlocker blockTo(m_dateTo);
        const QDate from = settings.value(kViewKey + QStringLiteral("from")).toDate();
        const QDate to = settings.value(kViewKey + QStringLiteral("to")).toDate();
        // A saved pair is used only when both dates are valid and in order.
        if (from.isValid() && to.isValid() && from <= to) {
            m_dateTo->setMinimumDate(from);
            m_dateFrom->setDate(from);
            m_dateTo->setDate(to);
        }
        // The days box is not blocked, so its toggle runs scopeChanged, but keepView does nothing
        // yet.
        m_checkDays->setChecked(settings.value(kViewKey + QStringLiteral("daysOnly"), false).toBool());
        m_comboNotPlayed->setCurrentIndex(
            std::clamp(settings.value(kViewKey + QStringLiteral("notPlayed"), 0).toInt(), 0, m_comboNotPlayed->count() - 1));
        m_tabsBoard->setCurrentIndex(
            std::clamp(settings.value(kViewKey + QStringLiteral("tab"), 0).toInt(), 0, m_tabsBoard->count() - 1));
        const QList<QVariant> reportsSort = settings.value(kViewKey + QStringLiteral("reportsSort")).toList();
        // A saved sort column out of range is ignored. The grid accepts only its fixed columns,
        // because drill columns come and go.
        if (reportsSort.size() == 2 && reportsSort[0].toInt() >= 0 && reportsSort[0].toInt() < ReportsModel::ColumnCount)
            m_tableReports->horizontalHeader()->setSortIndicator(reportsSort[0].toInt(),
                                                                 Qt::SortOrder(reportsSort[1].toInt()));
        const QList<QVariant> gridSort = settings.value(kViewKey + QStringLiteral("gridSort")).toList();
        if (gridSort.size() == 2 && gridSort[0].toInt() >= 0 && gridSort[0].toInt() < ClassGridModel::FirstDrillColumn)
            m_tableGrid->horizontalHeader()->setSortIndicator(gridSort[0].toInt(), Qt::SortOrder(gridSort[1].toInt()));
        return;
    }
    // The classroom is chosen first, then the choices are rebuilt, so the pupil box holds that
    // classroom's pupils before the pupil is chosen.
    choose(m_comboClassroom, QStringLiteral("classroom"));
    refreshChoices();
    choose(m_comboPupil, QStringLiteral("pupil"));
    choose(m_comboDrill, QStringLiteral("drill"));
    m_reportsModel->setFilter(currentFilter());
    // From here on, keepView saves the view.
    m_viewRestored = true;
}

StorePlace BoardWindow::storePlace() const
{
    return m_ingest ? m_ingest->place() : StorePlace{};
}

void BoardWindow::setStorePlace(const StorePlace &place)
{
    // Choosing the same place again does nothing.
    if (!m_ingest || place == m_ingest->place())
        return;
    // Undo belongs to the place the reports were removed from.
    m_removals.clear();
    m_actionUndoRemoval->setEnabled(false);
    m_ingest->setPlace(place);
    placeChosen();
}

void BoardWindow::placeChosen()
{
    // The school's database enables importing and disables starting a new term. A file of the
    // board's own does the opposite.
    const bool school = storePlace().isSchool();
    m_actionImport->setEnabled(school);
    m_actionImport->setToolTip(school ? QString()
                                      : tr("Choose \"In the school's database\" in Settings > Where Reports Are Kept "
                                           "first."));
    // A school's terms are IT's to start, for every class at once.
    m_actionNewTerm->setEnabled(!school);
}

void BoardWindow::askForStorePlace()
{
    StorePlaceDialog dialog(storePlace(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const StorePlace place = dialog.place();
    QSettings settings;
    // The place is saved to the settings before it is applied.
    place.save(settings);
    setStorePlace(place);
}

void BoardWindow::askForBoardFile()
{
    // The file dialog starts in the folder of the store's default path.
    const QString path = QFileDialog::getOpenFileName(this, tr("Add Reports from a Class Board File"),
                                                      QFileInfo(ReportStore::defaultPath()).absolutePath(),
                                                      tr("Class board files (*.sqlite);;All files (*)"));
    if (!path.isEmpty())
        addReportsFromFile(path);
}

void BoardWindow::addReportsFromFile(const QString &path)
{
    if (!m_ingest)
        return;
    // Importing is disabled until the imported signal re-enables it; progress shows in the status
    // bar meanwhile.
    m_actionImport->setEnabled(false);
    statusBar()->showMessage(tr("Adding reports from %1...").arg(path));
    m_ingest->importFile(path);
}
