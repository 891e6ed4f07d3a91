#include "board/boardwindow.h"

#include "board/classsummary.h"
#include "board/pupildrillmodel.h"
#include "board/reportsmodel.h"
#include "ingest/boardingest.h"
#include "product/productinfo.h"
#include "report/reportcsv.h"
#include "report/reportwire.h"
#include "report/visibletext.h"
#include "services/printing.h"

#include <QAction>
#include <QAtomicInt>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <climits>

namespace {

const QString kProgramIdsKey = QStringLiteral("programIds");

// The table is read again at most this often while reports pour in.
constexpr int kRefreshMs = 300;

template<typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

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
    auto *combo = named(new QComboBox, name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
    label->setBuddy(combo);
    return combo;
}

} // namespace

BoardWindow::BoardWindow(const QString &databasePath, PrintService &printing, QWidget *parent)
    : QMainWindow(parent)
    , m_printing(printing)
    , m_store(QStringLiteral("reports-%1").arg(quintptr(this)))
{
    setWindowTitle(QString::fromLatin1(ProductInfo::kBoardName));
    buildControls();
    buildMenus();

    // The receivers are bound first and the file is opened and checked by
    // the ingest's writer, so the window shows at once and hears meanwhile.
    m_ingest = new BoardIngest(databasePath, this);
    connect(m_ingest, &BoardIngest::statusChanged, this, &BoardWindow::showStatus);
    connect(m_ingest, &BoardIngest::storeReadable, this, &BoardWindow::storeReadable);
    connect(m_ingest, &BoardIngest::reportsStored, this, &BoardWindow::reportsStored);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_tableStale)
            refreshTable();
    });
    m_refreshTimer->start();

    setProgramIds(QSettings().value(kProgramIdsKey).toStringList());
    // Room for the table's usual columns in the font in use, but never more
    // than the screen: a teacher can still maximise it onto a projector.
    const int em = fontMetrics().height();
    int columns = 0;
    for (int column = 0; column < ReportsModel::ScoreColumn; ++column)
        columns += m_tableReports->columnWidth(column);
    QSize size(columns + fontMetrics().horizontalAdvance(QStringLiteral("10 of 10")) + em * 6, em * 44);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    resize(size.expandedTo(minimumSizeHint()));
}

BoardWindow::~BoardWindow()
{
    // A summary still being read is waited for; it is not printed.
    if (m_summaryThread) {
        m_summaryThread->wait();
        delete m_summaryThread;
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

    m_labelStatus = plainLabel({}, "labelStatus");
    m_labelStatus->setWordWrap(true);
    m_labelStatus->setFrameShape(QFrame::StyledPanel);
    m_labelStatus->setMargin(6);
    m_labelStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The status grows with what it has to say; the table gives way.
    m_labelStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column->addWidget(m_labelStatus);
    m_tabsBoard = named(new QTabWidget, "tabsBoard");
    column->addWidget(m_tabsBoard, 1);

    auto *reportsPage = named(new QWidget, "pageReports");
    auto *reportsColumn = new QVBoxLayout(reportsPage);
    auto *filters = new QHBoxLayout;
    auto *labelPupil = plainLabel(tr("&Pupil:"), "labelPupil");
    m_comboPupil = labelledChoice(labelPupil, "comboPupil", 12);
    auto *labelDrill = plainLabel(tr("&Drill:"), "labelDrill");
    m_comboDrill = labelledChoice(labelDrill, "comboDrill", 16);
    m_checkDays = named(new QCheckBox(tr("Only &from")), "checkDays");
    m_dateFrom = named(new QDateEdit(QDate::currentDate()), "dateFrom");
    m_dateTo = named(new QDateEdit(QDate::currentDate()), "dateTo");
    for (QDateEdit *edit : {m_dateFrom, m_dateTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // The days on a line of their own, so that the filters fit a small
    // screen with a large font.
    filters->addWidget(labelPupil);
    filters->addWidget(m_comboPupil, 1);
    filters->addSpacing(12);
    filters->addWidget(labelDrill);
    filters->addWidget(m_comboDrill, 2);
    auto *days = new QHBoxLayout;
    days->addWidget(m_checkDays);
    days->addWidget(m_dateFrom);
    days->addWidget(plainLabel(tr("to"), "labelTo"));
    days->addWidget(m_dateTo);
    days->addStretch(1);
    reportsColumn->addLayout(filters);
    reportsColumn->addLayout(days);
    m_tableReports = named(new QTableView, "tableReports");
    reportsColumn->addWidget(m_tableReports, 1);
    m_labelShown = plainLabel({}, "labelShown");
    reportsColumn->addWidget(m_labelShown);
    m_tabsBoard->addTab(reportsPage, tr("Reports"));

    auto *pupilsPage = named(new QWidget, "pagePupils");
    auto *pupilsColumn = new QVBoxLayout(pupilsPage);
    auto *choosePupil = new QHBoxLayout;
    auto *labelPupilView = plainLabel(tr("P&upil:"), "labelPupilView");
    m_comboPupilView = labelledChoice(labelPupilView, "comboPupilView", 16);
    choosePupil->addWidget(labelPupilView);
    choosePupil->addWidget(m_comboPupilView);
    choosePupil->addStretch(1);
    pupilsColumn->addLayout(choosePupil);
    m_tablePupil = named(new QTableView, "tablePupil");
    pupilsColumn->addWidget(m_tablePupil, 1);
    m_tabsBoard->addTab(pupilsPage, tr("Pupils"));

    m_reportsModel = new ReportsModel(this);
    m_pupilModel = new PupilDrillModel(this);
    m_pupilSorted = new QSortFilterProxyModel(this);
    m_pupilSorted->setSourceModel(m_pupilModel);
    m_pupilSorted->setSortRole(PupilDrillModel::kSortRole);
    for (QTableView *table : {m_tableReports, m_tablePupil}) {
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setWordWrap(false);
    }
    m_tableReports->setModel(m_reportsModel);
    m_tablePupil->setModel(m_pupilSorted);
    // Newest first until the teacher clicks another column; the model asks
    // the store to sort every report kept, not just the rows it holds.
    m_tableReports->horizontalHeader()->setSortIndicator(ReportsModel::ReceivedColumn, Qt::DescendingOrder);
    m_tableReports->setSortingEnabled(true);
    // A pupil's drills by name until the teacher clicks another column.
    m_tablePupil->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_tablePupil->setSortingEnabled(true);
    // Columns sized for their usual contents in the font in use, so a
    // larger font widens them with it.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_tableReports->setColumnWidth(ReportsModel::ReceivedColumn, digit * 22);
    m_tableReports->setColumnWidth(ReportsModel::ComputerColumn, digit * 17);
    m_tableReports->setColumnWidth(ReportsModel::PupilColumn, digit * 28);
    m_tableReports->setColumnWidth(ReportsModel::DrillColumn, digit * 36);
    m_tablePupil->setColumnWidth(0, digit * 36);
    connect(m_reportsModel, &ReportsModel::shownChanged, this, &BoardWindow::showShown);

    const auto refilter = [this] { m_reportsModel->setFilter(currentFilter()); };
    connect(m_comboPupil, &QComboBox::currentIndexChanged, this, refilter);
    connect(m_comboDrill, &QComboBox::currentIndexChanged, this, refilter);
    connect(m_checkDays, &QCheckBox::toggled, this, refilter);
    connect(m_dateFrom, &QDateEdit::dateChanged, this, refilter);
    connect(m_dateTo, &QDateEdit::dateChanged, this, refilter);
    connect(m_comboPupilView, &QComboBox::currentIndexChanged, this, [this] { refreshPupilView(); });
    connect(m_tabsBoard, &QTabWidget::currentChanged, this, [this] {
        if (m_pupilViewStale && m_tabsBoard->currentWidget() == m_tablePupil->parentWidget())
            refreshPupilView();
    });
}

void BoardWindow::buildMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    m_actionExportCsv = fileMenu->addAction(tr("&Export Selection as CSV..."), this, &BoardWindow::askForCsvFile);
    m_actionExportCsv->setObjectName(QStringLiteral("actionExportCsv"));
    m_actionPrintSummary = fileMenu->addAction(tr("&Print Class Summary..."), this, &BoardWindow::printSummary);
    m_actionPrintSummary->setObjectName(QStringLiteral("actionPrintSummary"));
    fileMenu->addSeparator();
    actionQuit = fileMenu->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    actionQuit->setObjectName(QStringLiteral("actionQuit"));
    QMenu *settingsMenu = menuBar()->addMenu(tr("&Settings"));
    m_actionProgramIds = settingsMenu->addAction(tr("&Program IDs..."), this, &BoardWindow::askForProgramIds);
    m_actionProgramIds->setObjectName(QStringLiteral("actionProgramIds"));
}

QStringList BoardWindow::programIds() const
{
    return m_ingest->programIds();
}

void BoardWindow::setProgramIds(const QStringList &ids)
{
    QStringList kept;
    for (const QString &id : ids) {
        const QString trimmed = id.trimmed();
        if (isUsableProgramId(trimmed) && !kept.contains(trimmed))
            kept.append(trimmed);
    }
    QSettings().setValue(kProgramIdsKey, kept);
    m_ingest->setProgramIds(kept);
}

QString BoardWindow::statusText() const
{
    return m_ingest->statusText();
}

void BoardWindow::showStatus()
{
    const QString text = statusText();
    if (m_labelStatus->text() != text)
        m_labelStatus->setText(text);
}

void BoardWindow::storeReadable()
{
    m_store.openReader(m_ingest->source());
    m_knownPupils.clear();
    m_knownDrills.clear();
    m_reportsModel->setStore(&m_store);
    m_reportsModel->setFilter(currentFilter());
    refreshChoices();
    refreshPupilView();
}

void BoardWindow::reportsStored(int added, const QStringList &names, const QStringList &drills)
{
    if (added <= 0)
        return;
    m_tableStale = true;
    for (const QString &name : names) {
        if (!m_knownPupils.contains(name)) {
            refreshChoices();
            return;
        }
    }
    for (const QString &drill : drills) {
        if (!m_knownDrills.contains(drill)) {
            refreshChoices();
            return;
        }
    }
}

void BoardWindow::storeQueued()
{
    m_ingest->flush();
    if (m_tableStale)
        refreshTable();
}

void BoardWindow::closeForSession()
{
    m_closingForSession = true;
    close();
}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    m_ingest->flush();
    const qsizetype waiting = m_ingest->waiting();
    if (waiting > 0 && !m_closingForSession && m_ingest->keeping() != BoardIngest::Keeping::ReadOnlyNewer) {
        // The one way a heard report can still be lost: say so and let the
        // teacher mend the cause first.
        const auto answer = QMessageBox::warning(
            this, tr("Reports not kept yet"),
            tr("%n report(s) could not be kept yet:\n\n%1\n\nIf you quit now, they are lost. Quit anyway?", nullptr,
               int(std::min<qsizetype>(waiting, INT_MAX)))
                .arg(statusText()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

ReportStore::Filter BoardWindow::currentFilter() const
{
    ReportStore::Filter filter;
    filter.pupil = m_comboPupil->currentIndex() > 0 ? m_comboPupil->currentData().toString() : QString();
    filter.drill = m_comboDrill->currentIndex() > 0 ? m_comboDrill->currentData().toString() : QString();
    if (m_checkDays->isChecked()) {
        filter.from = m_dateFrom->date();
        filter.to = m_dateTo->date();
    }
    return filter;
}

void BoardWindow::refreshChoices()
{
    const auto refill = [](QComboBox *combo, const QString &all, const QStringList &values) {
        const QString current = combo->currentData().toString();
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (!all.isEmpty())
            combo->addItem(all, QString());
        for (const QString &value : values)
            combo->addItem(VisibleText::of(value, 60), value);
        const int index = combo->findData(current);
        combo->setCurrentIndex(index >= 0 ? index : 0);
    };
    const QStringList pupils = m_store.pupils();
    const QStringList drills = m_store.drills();
    refill(m_comboPupil, tr("All pupils"), pupils);
    refill(m_comboDrill, tr("All drills"), drills);
    refill(m_comboPupilView, QString(), pupils);
    m_knownPupils = QSet<QString>(pupils.cbegin(), pupils.cend());
    m_knownDrills = QSet<QString>(drills.cbegin(), drills.cend());
}

void BoardWindow::refreshTable()
{
    m_tableStale = false;
    m_reportsModel->refresh();
    // The pupil's view follows what arrives too, once it is looked at.
    m_pupilViewStale = true;
    if (m_tabsBoard->currentWidget() == m_tablePupil->parentWidget())
        refreshPupilView();
}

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
    const QString pupil = m_comboPupilView->currentData().toString();
    if (pupil.isEmpty()) {
        m_pupilModel->setRows({});
        return;
    }
    ReportStore::Filter filter = currentFilter();
    filter.pupil = pupil;
    filter.drill.clear();
    m_pupilModel->setRows(m_store.pupilSummary(filter));
}

bool BoardWindow::exportCsv(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ReportCsv::header().toUtf8() + "\r\n");
    const ReportStore::Filter filter = currentFilter();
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
    if (!path.isEmpty() && !exportCsv(path))
        QMessageBox::warning(this, tr("Export Selection as CSV"),
                             tr("The file %1 could not be written. Choose a folder you can write to.").arg(path));
}

void BoardWindow::printSummary()
{
    if (m_summaryThread || !m_ingest->isReadable())
        return;
    ReportStore::Filter filter = currentFilter();
    filter.pupil.clear();
    filter.drill.clear();
    // The whole class's summary reads every report of the days chosen (about
    // a second at 100,000): it is read on a thread of its own, over a
    // connection of its own, while the board goes on taking reports.
    static QAtomicInt readers;
    const QString connection = QStringLiteral("classSummary%1").arg(readers.fetchAndAddRelaxed(1));
    auto rows = std::make_shared<QList<ReportStore::PupilDrill>>();
    m_summaryThread = QThread::create([source = m_ingest->source(), filter, connection, rows] {
        ReportStore reader(connection);
        if (reader.openReader(source))
            *rows = reader.pupilSummary(filter);
    });
    m_actionPrintSummary->setEnabled(false);
    connect(m_summaryThread, &QThread::finished, this, [this, rows] {
        m_summaryThread->deleteLater();
        m_summaryThread = nullptr;
        m_actionPrintSummary->setEnabled(true);
        const QString className = programIds().join(QStringLiteral(", "));
        // The name a print queue shows for the job, and a PDF printer's
        // file name.
        if (std::unique_ptr<PageSurface> page = m_printing.openPrintDialogFor(tr("Class summary %1").arg(className)))
            paintClassSummary(*page, *rows, QDate::currentDate(), className);
        emit summaryPrinted();
    });
    m_summaryThread->start();
}

void BoardWindow::askForProgramIds()
{
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(
        this, tr("Program IDs"), tr("The program IDs to listen for, one a line (the second line of each classroom's "
                                    "TallyportKeyFile):"),
        programIds().join(QLatin1Char('\n')), &ok);
    if (ok)
        setProgramIds(text.split(QLatin1Char('\n')));
}
