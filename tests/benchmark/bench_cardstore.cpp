// Prints what it costs to show a card: one whole picture load (open the
// store, read the entry, close, decode) against decoding the same bytes with
// no container. The target is a whole load within six bare decodes, for the
// ordinary pictures and for the twice-size ones of sharp screens.

#include "cards/cardpicturestore.h"
#include "installedfakes.h"
#include "media/pixelratio.h"
#include "storeentry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianMicroseconds(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    InstalledFakes fakes;
    fakes.files->path = QStringLiteral(TILLWISE_EXECUTABLE);
    installServices(fakes.take());

    const QString store = cardStorePath();
    if (!QFile::exists(store)) {
        std::fprintf(stderr, "no card store at %s; build the program first\n", qPrintable(store));
        return 1;
    }
    constexpr int kRounds = 400;
    std::printf("card store: %s (%lld bytes)\n", qPrintable(store), static_cast<long long>(QFile(store).size()));
    bool allEqual = true;
    // Ordinary screens read the 1x entries; screens of device pixel ratio 2
    // the twice-size ones, four times the pixels.
    for (const qreal ratio : {1.0, 2.0}) {
        std::vector<qint64> whole;
        std::vector<qint64> bare;
        QElapsedTimer timer;
        int pictures = 0;
        for (int i = 0; i < kRounds; ++i) {
            const int card = 1 + i % 50;
            const QString entry = QStringLiteral("p%1.bmp").arg(card);
            const QByteArray bytes = readStoreEntry(store, ratio > 1.0 ? twiceSizeName(entry) : entry);

            timer.start();
            const QImage decoded = QImage::fromData(bytes, "BMP");
            bare.push_back(timer.nsecsElapsed());

            timer.start();
            const QImage loaded = loadCardPicture(QStringLiteral("Picture%1").arg(card), ratio);
            whole.push_back(timer.nsecsElapsed());
            pictures += (!loaded.isNull() && loaded == decoded) ? 1 : 0;
        }
        const double wholeUs = medianMicroseconds(whole);
        const double bareUs = medianMicroseconds(bare);
        std::printf("at device pixel ratio %g:\n", ratio);
        std::printf("loads checked equal to a bare decode: %d of %d\n", pictures, kRounds);
        std::printf("median whole load (open, read, close, decode): %8.1f us\n", wholeUs);
        std::printf("median bare decode of the same bytes:          %8.1f us\n", bareUs);
        std::printf("ratio: %.2f (target: at most 6)\n", wholeUs / bareUs);
        allEqual = allEqual && pictures == kRounds;
    }
    return allEqual ? 0 : 1;
}
