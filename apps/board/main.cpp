// Tillwise Class Board: the teacher's window onto every score report of the
// classroom, kept between runs.

#include "board/boardwindow.h"
#include "board/sessionend.h"
#include "ingest/boardingest.h"
#include "print/qtprintservice.h"
#include "product/productinfo.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

QPointer<BoardIngest> g_ingest;

// Qt's X11 connection calls exit() when the display goes away: the queue
// is kept then too, before the process ends.
void keepQueuedAtExit()
{
    if (!g_ingest)
        return;
    // The window is going too, and what it would do on hearing of the
    // reports kept now may use what exit() has already destroyed.
    const QSignalBlocker quiet(g_ingest.data());
    g_ingest->flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // Every report's time is shown in local time, and Qt asks the C library
    // for the zone at each conversion; with TZ unset, glibc looks at
    // /etc/localtime on disk every time (38% of the window's time while a
    // school's reports arrived, measured). Named once, it is read once. A
    // zone the user set is kept.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tillwise"));
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductInfo::kBoardName));
    // The desktop matches the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ProductInfo::kBoardDesktopId));
    QtPrintService printing;
    // The file on this computer, unless the teacher chose the school's
    // database (Settings > Where Reports Are Kept).
    BoardWindow window(StorePlace::load(QSettings(), ReportStore::defaultPath()), printing);
    g_ingest = window.findChild<BoardIngest *>();
    // Registered once the store is open and has been used: exit() runs
    // handlers and destroys Qt's global objects in the reverse order of
    // their making, so a handler registered at the start would run after
    // the database's own connections were gone.
    QObject::connect(g_ingest, &BoardIngest::storeReadable, &window, [] {
        static bool registered = false;
        if (!std::exchange(registered, true))
            std::atexit(keepQueuedAtExit);
    });
    // The status goes to the session's log too, where IT can read what the
    // board went through after the window has closed.
    QString logged;
    QObject::connect(g_ingest, &BoardIngest::statusChanged, &window, [&logged] {
        const QString status = g_ingest->statusText();
        // The time of the last report changes with every report; the rest
        // is what is worth a line.
        const QString gist = QString(status).remove(QRegularExpression(QStringLiteral(R"( Last report at [^\n]*\.)")));
        if (gist == logged)
            return;
        logged = gist;
        std::fprintf(stderr, "%s: %s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                     qPrintable(QString(status).replace(QLatin1Char('\n'), QLatin1String(" | "))));
    });
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ended, &window, &BoardWindow::closeForSession);
    // A desktop's logout asks running programs to save before it ends them.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &window, &BoardWindow::storeQueued);
    window.show();
    const int status = QApplication::exec();
    g_ingest = nullptr;
    return status;
}
