#include "reportdatagram.h"

#include "report/wordscrambler.h"
#include "catalogue/exercisecatalogue.h"

#include <QStringDecoder>
#include <QtEndian>

#include <utility>

namespace {

constexpr QLatin1StringView kProductMarker(",Tillwise ");
constexpr QLatin1StringView kScored("You scored ");
constexpr QLatin1StringView kOutOf(" out of ");
constexpr QLatin1StringView kPracticing(" while practicing ");
constexpr QLatin1StringView kPracticeEnd("., ");
constexpr QLatin1StringView kStampGap("  ");

// A whole number of 1 to 4 plain digits at `at`; moves `at` past it.
std::optional<int> numberAt(QStringView text, qsizetype &at)
{
    int value = 0;
    qsizetype digits = 0;
    while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
        if (++digits > 4)
            return std::nullopt;
        value = value * 10 + (text[at].unicode() - '0');
        ++at;
    }
    return digits > 0 ? std::optional<int>(value) : std::nullopt;
}

bool isVersionCharacter(QChar ch)
{
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
           || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || ch == QLatin1Char('.');
}

DatagramVerdict refuse(Refusal refusal)
{
    return {std::nullopt, refusal};
}

} // namespace

QString ScoreReport::drill() const
{
    // Found through the phrase the program's own catalogue gives each drill,
    // so the two cannot drift.
    for (const Exercise &exercise : kExercises) {
        if (practice == QLatin1String(exercise.practicePhrase))
            return QString::fromLatin1(exercise.teacherName);
    }
    return practice;
}

namespace ReportDatagram {

DatagramVerdict read(QByteArrayView datagram)
{
    if (datagram.size() < kHeaderSize)
        return refuse(Refusal::ShorterThanHeader);
    // Tillwise sends each report as one whole datagram, so a header that
    // disagrees with the datagram is not a report, nor part of one.
    if (qFromBigEndian<qint32>(datagram.data()) != datagram.size())
        return refuse(Refusal::LengthDisagrees);
    if (qFromBigEndian<qint32>(datagram.data() + 4) != kScoreReportCommand)
        return refuse(Refusal::NotAScoreReport);
    const QByteArrayView bytes = datagram.sliced(kHeaderSize);
    if (bytes.size() > kLargestText)
        return refuse(Refusal::TooLong);

    // A byte order mark at the start is part of the name typed, not a
    // marker to drop: it is kept and later shown.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString scrambled = decoder.decode(bytes);
    if (decoder.hasError())
        return refuse(Refusal::NotUtf8);
    const QString text = mDecodeWordReverse(scrambled);

    // Only the name is the pupil's; everything after it is the program's.
    // A name may hold the product marker too, so the last one starts the
    // program's part.
    const qsizetype marker = text.lastIndexOf(kProductMarker);
    if (marker < 0)
        return refuse(Refusal::NotAReportShape);
    ScoreReport report;
    report.name = text.first(marker);
    qsizetype at = marker + kProductMarker.size();
    const qsizetype versionStart = at;
    while (at < text.size() && at - versionStart <= 16 && isVersionCharacter(text[at]))
        ++at;
    if (at == versionStart || at - versionStart > 16 || at >= text.size() || text[at] != QLatin1Char(','))
        return refuse(Refusal::NotAReportShape);
    report.version = text.sliced(versionStart, at - versionStart);
    ++at;

    const QStringView view(text);
    if (!view.sliced(at).startsWith(kScored))
        return refuse(Refusal::NotAReportShape);
    at += kScored.size();
    const std::optional<int> score = numberAt(view, at);
    if (!score || !view.sliced(at).startsWith(kOutOf))
        return refuse(Refusal::NotAReportShape);
    at += kOutOf.size();
    const std::optional<int> outOf = numberAt(view, at);
    if (!outOf || !view.sliced(at).startsWith(kPracticing))
        return refuse(Refusal::NotAReportShape);
    at += kPracticing.size();
    const qsizetype practiceEnd = text.indexOf(kPracticeEnd, at);
    if (practiceEnd < 0 || practiceEnd - at > kLongestPractice)
        return refuse(Refusal::NotAReportShape);
    report.practice = text.sliced(at, practiceEnd - at);
    at = practiceEnd + kPracticeEnd.size();

    const qsizetype gap = text.indexOf(kStampGap, at);
    if (gap < 0)
        return refuse(Refusal::NotAReportShape);
    report.date = text.sliced(at, gap - at);
    report.time = text.sliced(gap + kStampGap.size());
    if (report.date.isEmpty() || report.time.isEmpty() || report.date.size() > kLongestStampPart
        || report.time.size() > kLongestStampPart)
        return refuse(Refusal::NotAReportShape);

    if (report.name.isEmpty())
        return refuse(Refusal::NotAReportShape);
    if (report.name.size() > kLongestName)
        return refuse(Refusal::NameTooLong);
    if (*outOf < 1 || *outOf > kLargestRound || *score > *outOf)
        return refuse(Refusal::ScoreOutOfRange);
    report.score = *score;
    report.outOf = *outOf;
    report.text = text;
    return {std::move(report), Refusal::NotAReportShape};
}

QString describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::ShorterThanHeader:
        return QStringLiteral("shorter than a message header");
    case Refusal::LengthDisagrees:
        return QStringLiteral("its header's length is not the datagram's");
    case Refusal::NotAScoreReport:
        return QStringLiteral("a message other than a score report");
    case Refusal::TooLong:
        return QStringLiteral("longer than any score report");
    case Refusal::NotUtf8:
        return QStringLiteral("text that is not UTF-8");
    case Refusal::NotAReportShape:
        return QStringLiteral("text that is not a score report");
    case Refusal::NameTooLong:
        return QStringLiteral("a name longer than Tillwise takes");
    case Refusal::ScoreOutOfRange:
        return QStringLiteral("a score outside its round");
    case Refusal::NotForThisGroup:
        return QStringLiteral("sent to another address than the group's");
    }
    return {};
}

} // namespace ReportDatagram
