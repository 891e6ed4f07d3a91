// Tillwise Class Board: the teacher's window onto every score report of the
// classroom, kept between runs.

#include "boardingest.h"
#include "boardwindow.h"
#include "platform/qtprintservice.h"
#include "sessionend.h"

#include <QApplication>
#include <QPointer>

#include <cstdlib>

namespace {

QPointer<BoardIngest> g_ingest;

// Qt's X11 connection calls exit() when the display goes away: the queue
// is kept then too, before the process ends.
void keepQueuedAtExit()
{
    if (g_ingest)
        g_ingest->flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tillwise"));
    QCoreApplication::setApplicationName(QStringLiteral("Tillwise Class Board"));
    QtPrintService printing;
    BoardWindow window(ReportStore::defaultPath(), printing);
    g_ingest = window.findChild<BoardIngest *>();
    std::atexit(keepQueuedAtExit);
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::ended, &window, &BoardWindow::closeForSession);
    // A desktop's logout asks running programs to save before it ends them.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &window, &BoardWindow::storeQueued);
    window.show();
    const int status = QApplication::exec();
    g_ingest = nullptr;
    return status;
}
