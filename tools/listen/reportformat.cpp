/*
 * Turns a received payload into printable text and lays it out as one plain line or one CSV row;
 * plainReport runs first, and textLine and csvLine take its result with the receive time and
 * sender.
 */
#include "reportformat.h"

#include "collector/wordscrambler.h"

namespace {

QString timeText(const QDateTime &received)
{
    return received.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString csvField(QString text)
{
    // CSV writes a quote inside a quoted field as two quotes, so say "hi" becomes "say ""hi""".
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

namespace ReportFormat {

QString plainReport(const QByteArray &payload)
{
    QString report = mDecodeWordReverse(QString::fromUtf8(payload));
    for (QChar &ch : report) {
        const QChar::Category category = ch.category();
        // Line and paragraph separators end lines too, though Qt files them apart from control
        // characters.
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            ch = QLatin1Char('?');
    }
    return report;
}

QString textLine(const QDateTime &received, const QString &sender, const QString &report)
{
    return timeText(received) + QStringLiteral("  ") + sender + QStringLiteral("  ") + report;
}

QString csvHeader()
{
    return QStringLiteral("received,sender,report");
}

QString csvLine(const QDateTime &received, const QString &sender, const QString &report)
{
    return timeText(received) + QLatin1Char(',') + sender + QLatin1Char(',') + csvField(report);
}

} // namespace ReportFormat
