// The yardstick for the start-up benchmark: the least a Qt Widgets program
// can do to show a window like the welcome window - a main window with a File
// and a Help menu over an empty 675 x 155 area. It prints the same line as the
// program's first-paint probe when that area has been painted, then quits.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class Surface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, qApp, [] {
            std::printf("tillwise-first-paint window=bare\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Welcome"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("End This Round"));
    file->addSeparator();
    file->addAction(QStringLiteral("Quit Tillwise"));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Tillwise Help"));
    help->addAction(QStringLiteral("About Tillwise"));
    auto *surface = new Surface(&window);
    surface->setFixedSize(675, 155);
    window.setCentralWidget(surface);
    window.show();
    return application.exec();
}
