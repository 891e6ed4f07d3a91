#include "board/progresschart.h"

#include "report/reportwire.h"
#include "report/visibletext.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace {

// Okabe and Ito's colours, told apart by those who see red and green alike
// and still apart on a grey printer's paper by their lightness; the drills
// after the sixth repeat them with dashed, then dotted, lines.
constexpr std::array<QRgb, 6> kColours = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7, 0xE69F00, 0x56B4E9};
constexpr std::array<Qt::PenStyle, 3> kLineStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
constexpr qsizetype kLongestDrillShown = 60;
// Marks the note that stands in for the lines, to find it again.
constexpr int kEmptyNoteKey = 0;
const QString kEmptyNoteTag = QStringLiteral("tillwise-empty-note");

// Qt Charts reads titles and legend labels as rich text; what a pupil typed
// or a newer build sent must show as it was written.
QString plain(const QString &text, qsizetype longest)
{
    return VisibleText::of(text, longest).toHtmlEscaped();
}

QPen linePen(int index)
{
    QPen pen(QColor::fromRgb(kColours[index % kColours.size()]));
    pen.setWidthF(2);
    pen.setStyle(kLineStyles[(index / kColours.size()) % kLineStyles.size()]);
    return pen;
}

QGraphicsSimpleTextItem *emptyNote(const QChart &chart)
{
    for (QGraphicsItem *item : chart.childItems()) {
        if (item->data(kEmptyNoteKey).toString() == kEmptyNoteTag)
            return static_cast<QGraphicsSimpleTextItem *>(item);
    }
    return nullptr;
}

void centreEmptyNote(QChart &chart)
{
    if (QGraphicsSimpleTextItem *note = emptyNote(chart)) {
        const QRectF box = note->boundingRect();
        note->setPos(chart.plotArea().center() - box.center());
    }
}

// The days the x axis spans: from the first day's start to the last day's
// end, the rounds' own days standing in for an open end.
std::pair<QDateTime, QDateTime> daysShown(const QList<DrillProgress> &drills, QDate from, QDate to)
{
    QDate first = from;
    QDate last = to;
    for (const DrillProgress &drill : drills) {
        for (const PupilRound &round : drill.rounds) {
            const QDate day = round.received.toLocalTime().date();
            if (!from.isValid() && (!first.isValid() || day < first))
                first = day;
            if (!to.isValid() && (!last.isValid() || day > last))
                last = day;
        }
    }
    if (!first.isValid())
        first = last.isValid() ? last : QDate::currentDate();
    if (!last.isValid() || last < first)
        last = first;
    return {first.startOfDay(), last.endOfDay()};
}

// Fills an empty chart. `text` is the font for labels and the legend; the
// title is a larger bold one of the same family.
void fill(QChart &chart, const QString &pupil, const QList<DrillProgress> &given, QDate from, QDate to,
          const QFont &text)
{
    const QList<DrillProgress> drills = withinDays(given, from, to);
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setTheme(QChart::ChartThemeLight);
    chart.setBackgroundBrush(Qt::white);
    chart.setBackgroundRoundness(0);
    chart.setMargins(QMargins(4, 4, 4, 4));
    QFont titleFont = text;
    if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(text.pixelSize() * 4 / 3);
    else
        titleFont.setPointSizeF(text.pointSizeF() * 4 / 3);
    titleFont.setBold(true);
    chart.setTitleFont(titleFont);
    chart.setTitle(plain(pupil, kLongestPupilName));

    const auto [start, end] = daysShown(drills, from, to);
    auto *days = new QDateTimeAxis;
    days->setRange(start, end);
    days->setFormat(start.daysTo(end) > 2 ? QStringLiteral("MMM d") : QStringLiteral("MMM d hh:mm"));
    days->setTickCount(6);
    days->setLabelsFont(text);
    chart.addAxis(days, Qt::AlignBottom);
    auto *right = new QValueAxis;
    right->setRange(0, 100);
    right->setTickCount(6);
    right->setLabelFormat(QStringLiteral("%d%%"));
    right->setLabelsFont(text);
    right->setTitleText(QStringLiteral("Right"));
    right->setTitleFont(text);
    chart.addAxis(right, Qt::AlignLeft);

    for (qsizetype i = 0; i < drills.size(); ++i) {
        auto *line = new QLineSeries;
        line->setName(plain(drills[i].drill, kLongestDrillShown));
        const QPen pen = linePen(int(i));
        line->setPen(pen);
        line->setColor(pen.color());
        line->setPointsVisible(true);
        // Qt Charts takes the size as the marker's radius.
        line->setMarkerSize(4);
        for (const PupilRound &round : drills[i].rounds) {
            const int percent = percentRight(round);
            if (percent >= 0)
                line->append(double(round.received.toMSecsSinceEpoch()), percent);
        }
        chart.addSeries(line);
        line->attachAxis(days);
        line->attachAxis(right);
    }

    chart.legend()->setVisible(!drills.isEmpty());
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.legend()->setFont(text);
    if (drills.isEmpty()) {
        auto *note = new QGraphicsSimpleTextItem(ProgressChartView::emptyText(), &chart);
        QFont noteFont = text;
        if (noteFont.pixelSize() > 0)
            noteFont.setPixelSize(text.pixelSize() * 5 / 4);
        else
            noteFont.setPointSizeF(text.pointSizeF() * 5 / 4);
        note->setFont(noteFont);
        note->setBrush(QColor(0x40, 0x40, 0x40));
        note->setData(kEmptyNoteKey, kEmptyNoteTag);
        centreEmptyNote(chart);
    }
}

} // namespace

ProgressChartView::ProgressChartView(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(320, 220);
    setProgress(QString(), {}, QDate(), QDate());
}

void ProgressChartView::setProgress(const QString &pupil, const QList<DrillProgress> &drills, QDate from, QDate to)
{
    auto *fresh = new QChart;
    fill(*fresh, pupil, drills, from, to, font());
    connect(fresh, &QChart::plotAreaChanged, fresh, [fresh] { centreEmptyNote(*fresh); });
    // The view lets go of the chart it showed without deleting it.
    QChart *old = chart();
    setChart(fresh);
    delete old;
}

QString ProgressChartView::emptyText()
{
    return QStringLiteral("No rounds in these days");
}

bool ProgressChartView::showsEmptyText() const
{
    const QGraphicsSimpleTextItem *note = emptyNote(*chart());
    return note != nullptr && note->isVisible() && note->text() == emptyText();
}

QImage renderProgressChart(const QString &pupil, const QList<DrillProgress> &drills, QDate from, QDate to,
                           QSize pixels, qreal pixelsPerPoint)
{
    if (pixels.isEmpty() || pixelsPerPoint <= 0)
        return {};
    const QSizeF points = QSizeF(pixels) / pixelsPerPoint;
    QFont text(QStringLiteral("Arial"));
    // The scene's unit is the page's point, so a size in pixels is one in
    // points on paper.
    text.setPixelSize(9);

    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    fill(*chart, pupil, drills, from, to, text);
    chart->setGeometry(QRectF(QPointF(0, 0), points));
    chart->layout()->activate();
    centreEmptyNote(*chart);
    scene.setSceneRect(QRectF(QPointF(0, 0), points));

    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), scene.sceneRect());
    }
    image.setDevicePixelRatio(pixelsPerPoint);
    return image;
}
