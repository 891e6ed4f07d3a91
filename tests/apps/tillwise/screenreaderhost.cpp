// Shows a drill window of the program on the cards a test names, for a
// screen reader test that reads the window from outside the process.
//
//   tillwise-screenreader-host EXERCISE DECK1_CARDS [DECK2_CARDS]
//
// Cards are comma-separated numbers, drawn in that order by each question.
// The program's real windows run with the tests' recording services, so
// nothing is played, spoken or sent. Prints "ready" once the drill window is
// active, and ends when that window closes, its standard input closes, or
// two minutes have passed, whichever comes first; ending normally removes its
// temporary application package.

#include "testsession.h"
#include "ui/tillwisewindow.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <unistd.h>

namespace {

constexpr int kLongestRunMs = 120000;

// The deck hands out these cards in order (see FakeRandomSource).
bool forceCards(std::deque<int> &deck, const QString &list)
{
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int card = item.toInt(&ok);
        if (!ok)
            return false;
        deck.push_back(card);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s EXERCISE DECK1_CARDS [DECK2_CARDS]\n", argv[0]);
        return 2;
    }
    TestSession session;
    if (!session.start()) {
        std::fprintf(stderr, "the program's start-up ended in quitting\n");
        return 1;
    }
    if (!forceCards(session.fakes.random->deck1Cards, args.at(2))
        || !forceCards(session.fakes.random->deck2Cards, args.value(3))) {
        std::fprintf(stderr, "cards are comma-separated numbers\n");
        return 2;
    }
    QPointer<TillwiseWindow> drill = session.beginExercise(qPrintable(args.at(1)));
    if (drill.isNull()) {
        std::fprintf(stderr, "the drill window did not open\n");
        return 1;
    }
    QObject::connect(drill.data(), &QObject::destroyed, &application, &QCoreApplication::quit);
    QTimer::singleShot(kLongestRunMs, &application, &QCoreApplication::quit);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            application.quit();
    });
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
