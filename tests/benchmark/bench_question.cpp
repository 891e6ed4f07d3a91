// Prints what moving on to the next question costs in a two-card drill: the
// continue step's fresh draws from both decks, both card pictures loaded from
// the store and the question set, against decoding the same two pictures
// from bytes already in memory. Targets: at most 8 bare decode pairs, and
// within one frame (16.7 ms).

#include "cards/cardpicturestore.h"
#include "drills/drillwindow.h"
#include "media/pixelratio.h"
#include "session/sessionstate.h"
#include "storeentry.h"
#include "testsession.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMicroseconds(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1000.0;
}

// The entry the screen's device pixel ratio picks: at 1 the ordinary one,
// above (QT_SCALE_FACTOR=2 in the environment) the twice-size one.
QString entryShown(int card)
{
    const QString entry = QStringLiteral("p%1.bmp").arg(card);
    return screenPixelRatio() > 1.0 ? twiceSizeName(entry) : entry;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TILLWISE_RESOURCES_DIR", TILLWISE_RESOURCES);
    QApplication application(argc, argv);
    const char *code = argc > 1 ? argv[1] : "CountCoinsGreaterLess";

    TestSession session;
    if (!session.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    auto *drill = dynamic_cast<DrillWindow *>(session.beginExercise(code));
    if (drill == nullptr) {
        std::fprintf(stderr, "no drill window for %s\n", code);
        return 1;
    }
    const QString store = cardStorePath();
    constexpr int kQuestions = 300;
    std::vector<qint64> step;
    std::vector<qint64> bare;
    QElapsedTimer timer;
    for (int i = 0; i < kQuestions; ++i) {
        // A round never ends here: every answer is wrong and the count is topped up.
        mGlobals.iTotalQuestions = 10;
        drill->answer(-1);
        if (!waitUntilIdle(drill)) {
            std::fprintf(stderr, "the drill stayed busy\n");
            return 1;
        }
        timer.start();
        drill->continueStep();
        step.push_back(timer.nsecsElapsed());

        const QByteArray left = readStoreEntry(store, entryShown(mGlobals.iCard1Num));
        const QByteArray right = readStoreEntry(store, entryShown(mGlobals.iCard2Num));
        timer.start();
        const QImage a = QImage::fromData(left, "BMP");
        const QImage b = QImage::fromData(right, "BMP");
        bare.push_back(timer.nsecsElapsed());
        if (a.isNull() || b.isNull()) {
            std::fprintf(stderr, "card %d or %d did not decode\n", mGlobals.iCard1Num, mGlobals.iCard2Num);
            return 1;
        }
    }
    const double stepUs = medianMicroseconds(step);
    const double bareUs = medianMicroseconds(bare);
    std::printf("drill: %s, %d questions, device pixel ratio %g\n", code, kQuestions, screenPixelRatio());
    std::printf("median next question (draws, two pictures, question): %8.1f us\n", stepUs);
    std::printf("median bare decode of the same two pictures:           %8.1f us\n", bareUs);
    std::printf("ratio: %.2f (target: at most 8)\n", stepUs / bareUs);
    std::printf("within one frame (16.7 ms): %s\n", stepUs < 16700.0 ? "yes" : "no");
    return 0;
}
