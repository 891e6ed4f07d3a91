// Tillwise Class Board: the teacher's window onto every score report of the
// classroom, kept between runs.

#include "boardwindow.h"
#include "platform/qtprintservice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tillwise"));
    QCoreApplication::setApplicationName(QStringLiteral("Tillwise Class Board"));
    QtPrintService printing;
    BoardWindow window(ReportStore::defaultPath(), printing);
    window.show();
    return QApplication::exec();
}
