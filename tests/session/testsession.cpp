/*
 * Builds each test's own environment, along with helpers that act on windows as a pupil would. The
 * constructor closes leftover windows and resets process state. It then lays out a package in a
 * temporary folder with copies of the built resources, points the fake file locations inside it
 * and installs the recording fakes. useRealNetwork may then swap in real report sockets, and start
 * creates the app. The destructor closes windows and resets state again before releasing the app.
 */
#include "testsession.h"

#include "catalogue/exercisecatalogue.h"
#include "drills/drillwindow.h"
#include "platform/services.h"
#include "privatenetwork.h"
#include "results/wresults.h"
#include "session/sessionstate.h"
#include "tillwise/app.h"
#include "tillwise/applicationscope.h"
#include "tillwise/networkreportsockets.h"
#include "tillwise/registerwindows.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QWidget>
#include <QtTest>

namespace {

// Closes every top-level widget, then flushes deferred deletes both before and after running the
// event queue, so deletions posted while the queue runs are carried out too.
void closeEverything()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


} // namespace

TestSession::TestSession()
{
    closeEverything();
    resetProcessState();
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Tillwise.app/Contents/MacOS"));
    root.mkpath(QStringLiteral("Tillwise.app/Contents/Resources"));
    const QString built = qEnvironmentVariable("TILLWISE_RESOURCES_DIR");
    // Copies only the plain files at the top of the built resources folder; subfolders are not
    // walked.
    QDirIterator files(built, QDir::Files);
    while (files.hasNext()) {
        files.next();
        QFile::copy(files.filePath(), resourcePath(files.fileName()));
    }
    // Pointing the fake at an executable inside the package makes lookups based on the program's
    // own location land in this temporary folder.
    fakes.files->path = root.filePath(QStringLiteral("Tillwise.app/Contents/MacOS/Tillwise"));
    // This must happen before take(), which leaves fakes.services empty; every recording socket
    // shares the session's reports log.
    fakes.services->reportSockets = std::make_unique<RecordingReportSockets>(reports);
    installServices(fakes.take());
}

TestSession::~TestSession()
{
    closeEverything();
    resetProcessState();
    m_app.reset();
}

bool TestSession::useRealNetwork()
{
    if (!insidePrivateNetwork())
        return false;
    // Replaces the factory in the installed Services, not in fakes.services, which take() has
    // already emptied.
    services().reportSockets = std::make_unique<NetworkReportSockets>();
    return true;
}

bool TestSession::start()
{
    registerWindows();
    m_app = std::make_unique<app>();
    return m_app->start();
}

QString TestSession::packageFolder() const
{
    return m_dir.path();
}

QString TestSession::resourceFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Tillwise.app/Contents/Resources"));
}

QString TestSession::resourcePath(const QString &fileName) const
{
    return QDir(resourceFolder()).filePath(fileName);
}

QString TestSession::keyFilePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("TallyportKeyFile"));
}

void TestSession::hideResource(const QString &fileName)
{
    QFile::rename(resourcePath(fileName), resourcePath(fileName + QStringLiteral(".aside")));
}

void TestSession::restoreResource(const QString &fileName)
{
    QFile::rename(resourcePath(fileName + QStringLiteral(".aside")), resourcePath(fileName));
}

QStringList openWindowTitles()
{
    QStringList titles;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Only visible windows of the program's own window class count, and sorting makes the list
        // independent of stacking order.
        if (widget->isWindow() && widget->isVisible() && widget->inherits("TillwiseWindow"))
            titles.append(widget->windowTitle());
    }
    titles.sort();
    return titles;
}

void TestSession::writeKeyFile(const QByteArray &contents) const
{
    QFile file(keyFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

TillwiseWindow *TestSession::beginExercise(const char *code)
{
    if (TillwiseWindow *welcome = Windows::find(WindowKind::Welcome)) {
        click(welcome->control<QAbstractButton>("PushButton1"));
        settle();
    }
    // The selection window is shown only when it is not already open; the result is null if it
    // cannot be shown.
    if (Windows::find(WindowKind::ExerciseSelection) == nullptr && Windows::show(WindowKind::ExerciseSelection) == nullptr)
        return nullptr;
    TillwiseWindow *selection = Windows::find(WindowKind::ExerciseSelection);
    // Finds the exercise by its code and clicks the radio buttons named by its category and drill
    // numbers, then Begin. For example, category 2 gives RadioButton2. An unknown code returns
    // null.
    for (const Exercise &exercise : kExercises) {
        if (qstrcmp(exercise.code, code) != 0)
            continue;
        click(selection->control<QAbstractButton>(QByteArray("RadioButton" + QByteArray::number(exercise.categoryButton))));
        click(selection->control<QAbstractButton>(QByteArray("RadioButton" + QByteArray::number(exercise.drillButton))));
        click(selection->control<QAbstractButton>("PushButton1"));
        settle();
        TillwiseWindow *drill = Windows::find(exercise.window);
        if (drill != nullptr && !QTest::qWaitForWindowActive(drill))
            return nullptr;
        return drill;
    }
    return nullptr;
}

wResults *TestSession::showResults(const QString &exerciseCode, int score)
{
    // Sets the code, the score and ten questions before showing the window, so it opens on this
    // round's figures.
    mGlobals.sExerciseString = exerciseCode;
    mGlobals.iScore = score;
    mGlobals.iOrigTotalQuestions = 10;
    auto *results = static_cast<wResults *>(Windows::show(WindowKind::Results));
    if (results != nullptr && !QTest::qWaitForWindowActive(results))
        return nullptr;
    return results;
}

void click(QWidget *button)
{
    // Clicks 6 pixels in from the left, or at the centre of a button narrower than 12, and halfway
    // down. A 100x20 button is clicked at (6, 10), and an 8x20 one at (4, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(6, button->width() / 2), button->height() / 2));
}

void pressReturn(QWidget *window)
{
    QTest::keyClick(window, Qt::Key_Return);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitUntilIdle(DrillWindow *drill, int timeoutMs)
{
    QPointer<DrillWindow> watched(drill);
    // The drill counts as idle once it is deleted or closed too, so a window that went away ends
    // the wait at once.
    const bool idle = QTest::qWaitFor([&] { return watched.isNull() || watched->isClosed() || !watched->isBusy(); }, timeoutMs);
    settle();
    return idle;
}
