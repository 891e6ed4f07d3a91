// Fuzzes the reading of one received datagram into a score report, and how
// an accepted report is then shown and exported. Checks that whatever is
// accepted keeps the bounds a report has, that the pieces are those of the
// text, and that nothing shown or exported carries a hidden character, a line
// break or a formula start.
//
// Input: the datagram's bytes, as they arrive.

#include "report/reportcsv.h"
#include "report/reportdatagram.h"
#include "report/reportwire.h"
#include "report/visibletext.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkShown(const QString &shown, qsizetype limit)
{
    check(shown.size() <= 2 * limit);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        char32_t codePoint = shown[i].unicode();
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(shown[i], shown[i + 1]);
            ++i;
        }
        check(!VisibleText::isHidden(codePoint));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const DatagramVerdict verdict = ReportDatagram::read(datagram);
    check(!ReportDatagram::describe(verdict.refusal).isEmpty());
    if (!verdict.report)
        return 0;

    const ScoreReport &report = *verdict.report;
    check(size <= std::size_t(ReportDatagram::kLargestDatagram));
    check(!report.name.isEmpty() && report.name.size() <= kLongestPupilName);
    check(report.outOf >= 1 && report.outOf <= ScoreReport::kLargestRound);
    check(report.score >= 0 && report.score <= report.outOf);
    check(report.practice.size() <= ScoreReport::kLongestPractice);
    check(!report.date.isEmpty() && report.date.size() <= ScoreReport::kLongestStampPart);
    check(!report.time.isEmpty() && report.time.size() <= ScoreReport::kLongestStampPart);
    check(report.text.startsWith(report.name + QStringLiteral(",Tillwise ") + report.version + QLatin1Char(',')));
    check(report.text.endsWith(report.date + QStringLiteral("  ") + report.time));

    for (const QString &piece : {report.name, report.version, report.practice, report.drill(), report.date, report.time})
        checkShown(VisibleText::of(piece, 50), 50);
    checkShown(VisibleText::of(report.text, 300), 300);

    const QString row = ReportCsv::row(QDateTime(QDate(2026, 12, 12), QTime(21, 41)), QStringLiteral("10.0.0.7"), report);
    check(!row.contains(QLatin1Char('\n')) && !row.contains(QLatin1Char('\r')));
    // Every cell is quoted, so a cell starts right after a quote that begins
    // the row or follows a separator: none may start a formula there.
    for (qsizetype i = 0; i + 1 < row.size(); ++i) {
        if (row[i] == QLatin1Char('"') && (i == 0 || (row[i - 1] == QLatin1Char(',') && row[i - 2] == QLatin1Char('"')))) {
            const QChar first = row[i + 1];
            check(first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-')
                  && first != QLatin1Char('@') && first != QLatin1Char('\t') && first != QLatin1Char('\r'));
        }
    }
    return 0;
}
