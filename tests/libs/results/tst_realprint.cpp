// Prints a certificate through the real print system, as a pupil does: the
// results window, a name, OK, the system's print dialog, a print queue. Run
// through privatecups.sh, which gives the process a private CUPS server whose
// default queue "PDF" writes each job as a PDF file into TILLWISE_PRINT_OUT.
//
// That queue sends the page through Ghostscript, which turns the text into
// glyph drawings that pdftotext cannot read back; so the page is rendered to
// a picture and read the way a person reads it: the pictures by comparing
// them with the originals, the words by OCR.

#include "catalogue/exercisecatalogue.h"
#include "media/media.h"
#include "platform/services.h"
#include "print/qtprintservice.h"
#include "printqueue.h"
#include "results/wresults.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <csignal>

namespace {

constexpr int kDpi = 100; // the page is rendered at this resolution
constexpr int kPrintWaitMs = 60000; // a job normally comes out within seconds
constexpr double kPositionTolerancePt = 3.0;

// Clears the output folder: the backend names a file after the job's title,
// so a second print of the same title would replace the first.
bool clearPrintOut()
{
    QDir out(printOut());
    bool cleared = true;
    for (const QString &file : printedFiles())
        cleared = out.remove(file) && cleared;
    return cleared;
}

int px(double points)
{
    return qRound(points * kDpi / 72.0);
}

// A picture as it would look on white paper, in grey, at the rendered size.
QImage onPaper(const QImage &picture)
{
    QImage paper(picture.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QImage pixels = picture;
    pixels.setDevicePixelRatio(1.0);
    QPainter(&paper).drawImage(0, 0, pixels);
    // Drawn at its layout size, one unit a point, however many pixels it has.
    const QSizeF points = picture.deviceIndependentSize();
    const QSize rendered(px(points.width()), px(points.height()));
    return paper.scaled(rendered, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

// Mean difference in grey (0 to 255) between `picture` and the page region
// whose top left is `at`; pixels outside the page count as white.
double meanDifference(const QImage &page, const QImage &picture, QPoint at)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        const uchar *row = picture.constScanLine(y);
        const int pageY = at.y() + y;
        const uchar *pageRow = pageY >= 0 && pageY < page.height() ? page.constScanLine(pageY) : nullptr;
        for (int x = 0; x < picture.width(); x += 2) {
            const int pageX = at.x() + x;
            const int onPage = pageRow != nullptr && pageX >= 0 && pageX < page.width() ? pageRow[pageX] : 255;
            sum += qAbs(onPage - int(row[x]));
            ++count;
        }
    }
    return count > 0 ? double(sum) / double(count) : 255.0;
}

struct PictureMatch
{
    QPoint offset; // from where it was expected, in pixels
    double difference = 255.0;
};

// Where the picture matches the page best, within a window around `expected`.
PictureMatch findPicture(const QImage &page, const QImage &picture, QPoint expected, int searchPx = 15)
{
    PictureMatch best;
    for (int dy = -searchPx; dy <= searchPx; ++dy) {
        for (int dx = -searchPx; dx <= searchPx; ++dx) {
            const double d = meanDifference(page, picture, expected + QPoint(dx, dy));
            if (d < best.difference)
                best = {QPoint(dx, dy), d};
        }
    }
    return best;
}

// Whether `picture` is on the page with its top left within `tolerancePx` of
// `expected`; empty when it is, else what was found. "On the page" means the
// best match there is closer than half of what blank paper would score, so a
// missing, cut, scaled or misplaced picture fails.
QString pictureProblem(const QImage &page, const QImage &picture, QPoint expected, int tolerancePx)
{
    QImage blank(picture.size(), QImage::Format_Grayscale8);
    blank.fill(255);
    const double againstBlank = meanDifference(blank, picture, QPoint(0, 0));
    if (againstBlank < 10)
        return QStringLiteral("the picture is too close to blank paper (%1) to be told apart").arg(againstBlank);
    const PictureMatch match = findPicture(page, picture, expected);
    qInfo("best match %.1f (blank paper %.1f) at offset %d,%d px", match.difference, againstBlank, match.offset.x(),
          match.offset.y());
    if (match.difference < againstBlank / 2 && qAbs(match.offset.x()) <= tolerancePx
        && qAbs(match.offset.y()) <= tolerancePx)
        return {};
    return QStringLiteral("best match %1 (blank paper %2) at offset %3,%4 px")
        .arg(match.difference)
        .arg(againstBlank)
        .arg(match.offset.x())
        .arg(match.offset.y());
}

// Pixels darker than light grey in a region of the page.
int inkIn(const QImage &page, const QRect &region)
{
    int ink = 0;
    const QRect r = region.intersected(page.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *row = page.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            ink += row[x] < 200 ? 1 : 0;
    }
    return ink;
}

struct OcrWord
{
    QString text;
    QRect box; // in page pixels
    int line = -1; // tesseract's block, paragraph and line, folded into one
};

// Reads the words in a region of the page. The region is enlarged three
// times first: OCR reads 18-point text at 100 dpi poorly.
QList<OcrWord> readWords(const QImage &page, const QRect &region, const QTemporaryDir &dir)
{
    constexpr int zoom = 3;
    const QString file = dir.filePath(QStringLiteral("region.png"));
    page.copy(region).scaled(region.size() * zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file);
    const ToolRun run = runTool(QStringLiteral("tesseract"),
                                {file, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng"),
                                 QStringLiteral("--psm"), QStringLiteral("6"), QStringLiteral("tsv")});
    QList<OcrWord> words;
    const QList<QByteArray> lines = run.out.split('\n');
    for (const QByteArray &line : lines) {
        // level page block paragraph line word left top width height confidence text
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 12 || f[0] != "5" || f[11].trimmed().isEmpty())
            continue;
        OcrWord w;
        w.text = QString::fromUtf8(f[11].trimmed());
        w.box = QRect(region.left() + f[6].toInt() / zoom, region.top() + f[7].toInt() / zoom, f[8].toInt() / zoom,
                      f[9].toInt() / zoom);
        w.line = f[2].toInt() * 10000 + f[3].toInt() * 100 + f[4].toInt();
        words.append(w);
    }
    return words;
}

QString describe(const QList<OcrWord> &words)
{
    QStringList parts;
    for (const OcrWord &w : words)
        parts.append(QStringLiteral("%1@%2,%3-%4,%5")
                         .arg(w.text)
                         .arg(w.box.left())
                         .arg(w.box.top())
                         .arg(w.box.right())
                         .arg(w.box.bottom()));
    return parts.join(QLatin1Char(' '));
}

// The line of OCR words that reads `text`, word for word; empty if none does.
QList<OcrWord> findLine(const QList<OcrWord> &words, const QString &text)
{
    const QStringList wanted = text.split(QLatin1Char(' '));
    for (int i = 0; i + wanted.size() <= words.size(); ++i) {
        bool all = true;
        for (int k = 0; k < wanted.size() && all; ++k)
            all = words[i + k].text == wanted[k] && words[i + k].line == words[i].line;
        if (all)
            return words.mid(i, wanted.size());
    }
    return {};
}

// Whether a line of words starts at `baseline` (its left end and the bottom
// of its first word, for words with nothing below the baseline).
bool startsAt(const QList<OcrWord> &line, QPoint baseline, int tolerancePx)
{
    return !line.isEmpty() && qAbs(line.first().box.left() - baseline.x()) <= tolerancePx
        && qAbs(line.first().box.bottom() - baseline.y()) <= tolerancePx;
}

wResults *openResults(TestSession &session, int score)
{
    if (!session.start())
        return nullptr;
    // The print service the program loads with its devices library, in
    // place of the session's recording one.
    services().printing = std::make_unique<QtPrintService>();
    session.fakes.system->date = QStringLiteral("12 Dec 2026");
    session.fakes.system->time = QStringLiteral("21:41:00");
    return session.showResults(QString::fromLatin1(ExerciseCode::AddMoneyMoreDollar), score);
}

// The pupil opens the name panel, types a name and presses OK.
void printWithName(wResults *results, const QString &name)
{
    click(results->control<QPushButton>("BevelButton1"));
    QTest::keyClicks(results->control<EditField>("EditField1"), name);
    click(results->control<QPushButton>("BevelButton4"));
}

void keepForLooking(const QImage &page, const QString &name)
{
    const QString keep = qEnvironmentVariable("TILLWISE_PRINT_KEEP");
    if (!keep.isEmpty())
        page.save(QDir(keep).filePath(name + QStringLiteral(".png")));
}

} // namespace

class RealPrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = printSetupProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void theCertificateComesOutOfTheQueue_data()
    {
        QTest::addColumn<int>("score");
        QTest::addRow("ten out of ten, with the star") << 10;
        QTest::addRow("nine out of ten, without") << 9;
    }

    void theCertificateComesOutOfTheQueue()
    {
        QFETCH(int, score);
        const bool perfect = score == 10;
        TestSession session;
        wResults *results = openResults(session, score);
        QVERIFY(results);
        QVERIFY(clearPrintOut());

        PrintDialogAnswer answer;
        const DialogVisit &visit = answer.visit;
        printWithName(results, QStringLiteral("Ada Lovelace"));
        QVERIFY2(visit.seen && visit.problem.isEmpty(),
                 qPrintable(visit.problem + QStringLiteral(" (printer \"%1\")").arg(visit.printerName)));
        // Printed or not, the window is back in its compact form.
        QCOMPARE(results->surface()->height(), wResults::kCompactHeight);

        const QString pdf = waitForPrintedFile(kPrintWaitMs);
        QVERIFY2(!pdf.isEmpty(),
                 qPrintable(
                     QStringLiteral("nothing came out within %1 ms; queue: %2").arg(kPrintWaitMs).arg(jobsInQueue())));
        // The queue names its file after the job, spaces made underscores.
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Tillwise_certificate_Ada_Lovelace")),
                 qPrintable(QFileInfo(pdf).fileName()));
        QCOMPARE(pageCount(pdf), 1);
        QTemporaryDir dir;
        const QImage rendered = renderPage(pdf, 1, kDpi, dir);
        QVERIFY(!rendered.isNull());
        keepForLooking(rendered, perfect ? QStringLiteral("perfect") : QStringLiteral("nine"));
        const QImage page = rendered.convertToFormat(QImage::Format_Grayscale8);

        // Where the certificate's point (0, 0) lies on the rendered page.
        const QPointF origin = visit.printableTopLeft;
        qInfo("printable area from %g,%g pt; page %dx%d px", origin.x(), origin.y(), page.width(), page.height());
        QVERIFY2(origin.x() >= 0 && origin.x() < 72 && origin.y() >= 0 && origin.y() < 72,
                 qPrintable(QStringLiteral("printable area at %1,%2 pt").arg(origin.x()).arg(origin.y())));
        const auto at = [&](double x, double y) { return QPoint(px(origin.x() + x), px(origin.y() + y)); };
        const int tolerance = px(kPositionTolerancePt);

        // The banner, where the certificate puts it.
        const QString bannerProblem = pictureProblem(page, onPaper(Media::aboutTitleAt2x()), at(90, 100), tolerance);
        QVERIFY2(bannerProblem.isEmpty(), qPrintable(bannerProblem));

        // The name and, after an empty line, the score line, at x 100 with
        // the name's baseline at y 200. Neither has letters below the
        // baseline, so the bottoms of the words are the baselines.
        const QRect textBlock(at(60, 176), at(560, 320));
        const QList<OcrWord> words = readWords(page, textBlock, dir);
        const QList<OcrWord> name = findLine(words, QStringLiteral("Ada Lovelace"));
        const QString scoreText = QStringLiteral("You scored %1 out of 10").arg(score);
        const QList<OcrWord> scoreLine = findLine(words, scoreText);
        qInfo("read: %s", qPrintable(describe(words)));
        QVERIFY2(!name.isEmpty(), qPrintable(describe(words)));
        QVERIFY2(!scoreLine.isEmpty(), qPrintable(describe(words)));
        QFont arial(QStringLiteral("Arial"));
        arial.setPixelSize(18);
        const double lineSpacing = QFontMetricsF(arial).lineSpacing();
        const QPoint nameAt = at(100, 200);
        const QPoint scoreAt = at(100, 200 + 2 * lineSpacing);
        QVERIFY2(startsAt(name, nameAt, tolerance),
                 qPrintable(describe(name) + QStringLiteral(", expected at %1,%2").arg(nameAt.x()).arg(nameAt.y())));
        QVERIFY2(
            startsAt(scoreLine, scoreAt, tolerance),
            qPrintable(describe(scoreLine) + QStringLiteral(", expected at %1,%2").arg(scoreAt.x()).arg(scoreAt.y())));

        // Between the text block and the star nothing is drawn.
        QCOMPARE(inkIn(page, QRect(at(60, 330), at(540, 415))), 0);

        // The star, only for a perfect round.
        const QImage star = onPaper(Media::pAwardStarPrintAt2x());
        if (perfect) {
            const QString starProblem = pictureProblem(page, star, at(50, 425), tolerance);
            QVERIFY2(starProblem.isEmpty(), qPrintable(starProblem));
        } else {
            QCOMPARE(inkIn(page, QRect(at(50, 425), star.size())), 0);
        }
    }

    // Runs last: it takes the print server away for good. The server dies
    // while the dialog is open, after it has listed the queue; the pupil
    // presses Print all the same. The page is lost, but the program goes on
    // and the window returns to its compact form.
    void thePrintServerGoesAwayWhileTheDialogIsOpen()
    {
        const pid_t server = pid_t(qEnvironmentVariableIntValue("TILLWISE_CUPSD_PID"));
        QVERIFY(server > 0);
        TestSession session;
        wResults *results = openResults(session, 7);
        QVERIFY(results);

        bool serverStopped = false;
        PrintDialogAnswer answer([&] {
            // Only the server the wrapper started, and only while that id
            // is still cupsd's.
            QFile comm(QStringLiteral("/proc/%1/comm").arg(server));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "cupsd")
                return;
            ::kill(server, SIGKILL);
            serverStopped = QTest::qWaitFor(
                [] {
                    return runTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, 5000).out.trimmed()
                        == "scheduler is not running";
                },
                10000);
        });
        QElapsedTimer printing;
        printing.start();
        printWithName(results, QStringLiteral("Ada"));
        const DialogVisit &visit = answer.visit;
        QVERIFY2(visit.seen && visit.problem.isEmpty(), qPrintable(visit.problem));
        QVERIFY(serverStopped);
        qInfo("OK returned %lld ms after it was pressed", printing.elapsed());
        QCOMPARE(results->surface()->height(), wResults::kCompactHeight);
        QVERIFY(!results->control<EditField>("EditField1")->isEnabled());
        QVERIFY(results->control<QPushButton>("BevelButton1")->isEnabled());
        // The window still answers: Print opens the name panel again.
        click(results->control<QPushButton>("BevelButton1"));
        QCOMPARE(results->surface()->height(), wResults::kFullHeight);
    }
};

QTEST_MAIN(RealPrintTest)
#include "tst_realprint.moc"
