// The windows keep the colours of their design whatever the desktop's theme.
// A desktop in dark mode hands Qt a dark palette; before the program set its
// own, the digits typed into Add Money's white price tag came out light grey
// (the darkest pixel 240 of 255) and the Enter button and menu bar turned dark.
// Here a dark application palette is in force before any window opens, and
// the rendered pixels must show the design's colours.

#include "drilldriver.h"

#include "catalogue/exercisecatalogue.h"
#include "drills/drillwindow.h"
#include "testsession.h"
#include "ui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

// What a dark desktop theme gives Qt (read off GTK's Adwaita dark).
QPalette darkDesktopPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    return dark;
}

// Grey levels (0 black, 255 white) of the widget's pixels as drawn.
struct Tones
{
    int darkest = 255;
    int lightest = 0;
    double mean = 0;
};

Tones tones(QWidget *widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Tones t;
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            t.darkest = qMin(t.darkest, grey);
            t.lightest = qMax(t.lightest, grey);
            sum += grey;
        }
    }
    t.mean = double(sum) / qMax(1, image.width() * image.height());
    return t;
}

// How many pixels are within a small distance of the colour.
int pixelsNear(QWidget *widget, QRgb colour)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour)) < 60)
                ++count;
        }
    }
    return count;
}

QString describe(const Tones &t)
{
    return QStringLiteral("darkest %1, lightest %2, mean %3").arg(t.darkest).arg(t.lightest).arg(t.mean, 0, 'f', 1);
}

} // namespace

class ThemeColoursTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_desktop = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_desktop); }

    void aDarkDesktopLeavesAddMoneyInItsOwnColours()
    {
        TestSession session;
        QApplication::setPalette(darkDesktopPalette());
        // Cards 9 and 15: 3 cents and 2 dollars.
        DrillWindow *drill = beginOnCards(session, ExerciseCode::AddMoneyMoreDollar, {9}, {15});
        QVERIFY(drill);
        typeKeys(QStringLiteral("125"));
        QCOMPARE(moneyFields(drill), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}));

        // Black digits on the white tag.
        for (const char *name : {"EditField1", "EditField2", "EditField3"}) {
            const Tones field = tones(drill->control<QWidget>(name));
            QVERIFY2(field.darkest < 60 && field.lightest == 255 && field.mean > 200,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), describe(field))));
        }
        // Black labels on the window's green.
        for (const char *name : {"StaticText2", "StaticText3"}) {
            const Tones label = tones(drill->control<QWidget>(name));
            QVERIFY2(label.darkest < 60 && label.mean > 150,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), describe(label))));
        }
        // A light Enter button with dark lettering, and a light menu bar.
        const Tones enter = tones(drill->control<QWidget>("PushButton1"));
        QVERIFY2(enter.darkest < 60 && enter.mean > 200, qPrintable(QStringLiteral("Enter: ") + describe(enter)));
        const Tones menuBar = tones(drill->menuBar());
        QVERIFY2(menuBar.darkest < 60 && menuBar.mean > 200, qPrintable(QStringLiteral("menu bar: ") + describe(menuBar)));

        // The answer panel: the correct answer in its red, OK light.
        enterAmount(drill, QString());
        QVERIFY(waitUntilIdle(drill));
        QVERIFY(answerPanelShown(drill));
        QWidget *panel = drill->control<QWidget>("StaticText1");
        QVERIFY2(pixelsNear(panel, 0xffed181e) > 50, "the correct answer is written in the design's red");
        const Tones ok = tones(drill->control<QWidget>("PushButton2"));
        QVERIFY2(ok.darkest < 60 && ok.mean > 200, qPrintable(QStringLiteral("OK: ") + describe(ok)));
    }

    void aDarkDesktopLeavesIdentifyCoinsInItsOwnColours()
    {
        TestSession session;
        QApplication::setPalette(darkDesktopPalette());
        DrillWindow *drill = beginOnCards(session, ExerciseCode::IDCurrencyAll, {47});
        QVERIFY(drill);
        const Tones question = tones(drill->control<QWidget>("StaticText1"));
        QVERIFY2(question.darkest < 60 && question.mean > 150, qPrintable(QStringLiteral("question: ") + describe(question)));
        for (const char *name : {"BevelButton1", "BevelButton9"}) {
            const Tones button = tones(drill->control<QWidget>(name));
            QVERIFY2(button.darkest < 60 && button.mean > 200,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), describe(button))));
        }
        // A menu opens as a window of its own, outside the window's colours.
        auto *fileMenu = drill->menuBar()->findChild<QMenu *>(QStringLiteral("UntitledMenu1"));
        QVERIFY(fileMenu);
        fileMenu->adjustSize();
        const Tones menu = tones(fileMenu);
        QVERIFY2(menu.darkest < 60 && menu.mean > 200, qPrintable(QStringLiteral("File menu: ") + describe(menu)));
    }

private:
    QPalette m_desktop;
};

QTEST_MAIN(ThemeColoursTest)
#include "tst_themecolours.moc"
