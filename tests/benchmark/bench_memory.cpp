// Prints the peak resident memory of a full round of every drill against a
// bare Qt Widgets program that shows one empty window of the welcome window's
// size with a menu bar. The round runs with the program's own sound, speech
// and printing library loaded (on this machine without a sound device). Each figure comes from a child process of its own, so
// one measurement cannot inflate the next. Target: at most 1.3 times the bare
// program.

#include "catalogue/exercisecatalogue.h"
#include "drills/drillwindow.h"
#include "media/media.h"
#include "platform/devicesloader.h"
#include "session/sessionstate.h"
#include "testsession.h"
#include "ui/windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

extern char **environ;

namespace {

int bareWindow(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setMenuBar(new QMenuBar(&window));
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("Help"));
    auto *surface = new QWidget(&window);
    surface->setFixedSize(675, 155);
    window.setCentralWidget(surface);
    window.show();
    QTimer::singleShot(1500, &application, &QCoreApplication::quit);
    return application.exec();
}

int fullRound(int argc, char *argv[], const char *code)
{
    QApplication application(argc, argv);
    TestSession session;
    if (!session.start())
        return 1;
    // With the program's own sound, speech and printing in memory, as after
    // its first window, rather than the tests' stand-ins.
    const QString plugIns = session.packageFolder() + QStringLiteral("/Tillwise.app/Contents/PlugIns");
    QDir().mkpath(plugIns);
    const QFileInfo built(QStringLiteral(TILLWISE_RESOURCES "/../PlugIns/" TILLWISE_DEVICES_LIBRARY));
    if (!QFile::link(built.absoluteFilePath(), plugIns + QLatin1Char('/') + built.fileName()) || !installDevicesLibrary())
        return 1;
    Media::preloadSounds();
    auto *drill = dynamic_cast<DrillWindow *>(session.beginExercise(code));
    if (drill == nullptr)
        return 1;
    QPointer<DrillWindow> watched(drill);
    // Every answer wrong, so every question shows its answer panel too.
    while (watched && Windows::find(WindowKind::Results) == nullptr) {
        drill->answer(-1);
        if (!waitUntilIdle(drill))
            return 1;
        drill->continueStep();
        settle();
    }
    return Windows::find(WindowKind::Results) != nullptr ? 0 : 1;
}

// Runs this program again in the given mode; the peak resident memory in KiB, or -1.
long peakOfChild(const char *self, std::vector<const char *> args)
{
    args.insert(args.begin(), self);
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char *const *>(args.data()), environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TILLWISE_RESOURCES_DIR", TILLWISE_RESOURCES);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--round") == 0)
        return fullRound(argc, argv, argv[2]);

    const long bare = peakOfChild(argv[0], {"--bare"});
    if (bare <= 0) {
        std::fprintf(stderr, "the bare program did not run\n");
        return 1;
    }
    std::printf("peak resident memory of the bare program: %ld KiB\n", bare);
    double worst = 0;
    bool allRan = true;
    for (const Exercise &exercise : kExercises) {
        const long peak = peakOfChild(argv[0], {"--round", exercise.code});
        if (peak <= 0) {
            std::printf("%-24s did not finish its round\n", exercise.code);
            allRan = false;
            continue;
        }
        const double ratio = double(peak) / double(bare);
        worst = std::max(worst, ratio);
        std::printf("%-24s %8ld KiB  ratio %.2f\n", exercise.code, peak, ratio);
    }
    std::printf("largest ratio: %.2f (target: at most 1.3)\n", worst);
    return allRan ? 0 : 1;
}
