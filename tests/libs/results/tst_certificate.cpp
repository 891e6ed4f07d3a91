#include "media/media.h"
#include "print/qtprintservice.h"
#include "product/productinfo.h"
#include "results/certificate.h"
#include "skipping.h"
#include "testsession.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

RoundTexts roundTexts(bool perfect)
{
    return {QStringLiteral("Ada Lovelace"), QStringLiteral("You scored %1 out of 10").arg(perfect ? 10 : 9),
            QStringLiteral("while practicing adding coins."), QStringLiteral("12 Dec 2026  21:41:00")};
}

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words of a PDF page with their boxes, in points from the page's top left.
QList<Word> wordsOf(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble()});
    }
    return words;
}

int imagesIn(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!tool.waitForFinished(30000))
        return -1;
    // Two heading lines, then one line per image; a transparency mask has a line of its own.
    int images = 0;
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        images += line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image") ? 1 : 0;
    return images;
}

// Each picture's pixel size and its resolution on the page ("890x144 at 144
// ppi"), transparency masks left out.
QStringList imageSizesIn(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!tool.waitForFinished(30000))
        return {};
    QStringList sizes;
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 13 && fields[2] == QLatin1String("image"))
            sizes << QStringLiteral("%1x%2 at %3 ppi").arg(fields[3], fields[4], fields[12]);
    }
    return sizes;
}

} // namespace

class CertificateTest : public QObject
{
    Q_OBJECT

private slots:
    void theTextBlockPutsAnEmptyLineAfterTheName()
    {
        QCOMPARE(certificateTextBlock(roundTexts(false)),
                 QStringLiteral("Ada Lovelace\n\nYou scored 9 out of 10\nwhile practicing adding coins.\n12 Dec 2026  21:41:00\n"));
        RoundTexts nameless = roundTexts(false);
        nameless.name.clear();
        QVERIFY(certificateTextBlock(nameless).startsWith(QStringLiteral("\n\nYou scored")));
        QVERIFY(certificateFooter().startsWith(QStringLiteral("Tillwise ")));
    }

    void everyElementStandsWhereThePageLayoutSays_data()
    {
        QTest::addColumn<bool>("perfect");
        QTest::addRow("ten out of ten has the star") << true;
        QTest::addRow("nine out of ten has none") << false;
    }

    void everyElementStandsWhereThePageLayoutSays()
    {
        QFETCH(bool, perfect);
        TestSession session;
        paintCertificate(*session.fakes.printing->openPrintDialog(), roundTexts(perfect), perfect);
        QCOMPARE(session.fakes.printing->printedPages.size(), 1);
        const QList<PageOperation> &page = session.fakes.printing->printedPages.first();
        QList<PageOperation> expected{
            // The pictures come at twice their size in points, for the
            // printer's fine dots: the banner is 445 x 72 points, the star
            // 180 x 180.
            {PageOperation::Picture, QPointF(90, 100), {}, 0, QSize(890, 144)},
            {PageOperation::TextStyle, {}, QStringLiteral("Arial"), 18, {}},
            {PageOperation::Text, QPointF(100, 200), certificateTextBlock(roundTexts(perfect)), 0, {}},
        };
        if (perfect)
            expected.append({PageOperation::Picture, QPointF(50, 425), {}, 0, QSize(360, 360)});
        expected.append({PageOperation::TextStyle, {}, QStringLiteral("Arial"), 10, {}});
        expected.append({PageOperation::Text, QPointF(100, 700), certificateFooter(), 0, {}});
        QCOMPARE(page.size(), expected.size());
        for (int i = 0; i < page.size(); ++i) {
            QCOMPARE(page[i].kind, expected[i].kind);
            QCOMPARE(page[i].at, expected[i].at);
            QCOMPARE(page[i].text, expected[i].text);
            QCOMPARE(page[i].pointSize, expected[i].pointSize);
            QCOMPARE(page[i].pictureSize, expected[i].pictureSize);
        }
        QVERIFY(!Media::aboutTitle().isNull());
        QVERIFY(!Media::pAwardStarPrint().isNull());
    }

    // The real printer path, into a PDF file: the texts stand at their points
    // from the printable area's top left, which lies at the page margins.
    void aPrintedPageHasItsTextsAtTheirPoints_data()
    {
        QTest::addColumn<bool>("perfect");
        QTest::addRow("perfect round") << true;
        QTest::addRow("one wrong") << false;
    }

    void aPrintedPageHasItsTextsAtTheirPoints()
    {
        QFETCH(bool, perfect);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("pdftotext (poppler-utils) is not installed");
        TestSession session;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("certificate.pdf"));
        constexpr double margin = 24.0;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::Letter));
        printer->setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
        paintCertificate(*printerPage(std::move(printer)), roundTexts(perfect), perfect);

        const QList<Word> words = wordsOf(pdf);
        QVERIFY(!words.isEmpty());
        const auto find = [&](const QString &text) {
            for (const Word &w : words) {
                if (w.text == text)
                    return w;
            }
            return Word{};
        };
        // Liberation Sans, the Arial stand-in, reaches about a fifth of its
        // size below the baseline.
        const auto baselineNear = [&](const Word &w, double baseline, double size) {
            return w.yMin < baseline && w.yMax >= baseline && w.yMax <= baseline + 0.3 * size;
        };
        const Word name = find(QStringLiteral("Ada"));
        QVERIFY(!name.text.isEmpty());
        QVERIFY2(qAbs(name.xMin - (margin + 100)) < 1.5, qPrintable(QString::number(name.xMin)));
        QVERIFY2(baselineNear(name, margin + 200, 18), qPrintable(QString::number(name.yMax)));
        double previousY = name.yMax;
        for (const QString &first : {QStringLiteral("You"), QStringLiteral("while"), QStringLiteral("12")}) {
            const Word w = find(first);
            QVERIFY2(!w.text.isEmpty(), qPrintable(first));
            QVERIFY(qAbs(w.xMin - (margin + 100)) < 1.5);
            QVERIFY(w.yMax > previousY + 15);
            previousY = w.yMax;
        }
        // The score line is the third line: an empty line follows the name.
        QVERIFY(find(QStringLiteral("You")).yMax - name.yMax > 2 * 18);
        const Word footer = find(QStringLiteral("Tillwise"));
        QVERIFY(qAbs(footer.xMin - (margin + 100)) < 1.5);
        QVERIFY2(baselineNear(footer, margin + 700, 10), qPrintable(QString::number(footer.yMax)));
        if (!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
            QCOMPARE(imagesIn(pdf), perfect ? 2 : 1);
            // The banner (445 x 72 points) and the star (180 x 180) carry
            // two pixels per point, 144 per inch, so the printer's fine dots
            // show sharp art; the page layout in points is unchanged.
            QStringList expected{QStringLiteral("890x144 at 144 ppi")};
            if (perfect)
                expected << QStringLiteral("360x360 at 144 ppi");
            QCOMPARE(imageSizesIn(pdf), expected);
        }
    }
};

QTEST_MAIN(CertificateTest)
#include "tst_certificate.moc"
