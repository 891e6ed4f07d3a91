#include "report/scorereport.h"

#include "catalogue/exercisecatalogue.h"
#include "product/productinfo.h"
#include "report/reportwire.h"

#include <utility>

namespace {

// ",Tillwise ": ends the pupil's name and starts the program's part.
// Never destroyed: a board whose display goes away ends through exit(), and
// reads what its socket still holds from an exit handler, after the
// function-local statics made since that handler was registered are gone.
// A destroyed marker made every report waiting there a refusal.
const QString &productMarker()
{
    static const QString &marker =
        *new QString(QLatin1Char(',') + QLatin1String(ProductInfo::kName) + QLatin1Char(' '));
    return marker;
}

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

} // namespace

QString plainReportText(const RoundTexts &texts)
{
    const QString name = texts.name.isEmpty() ? QStringLiteral("NoName") : texts.name;
    return name + productMarker() + QLatin1String(ProductInfo::kVersion) + QLatin1Char(',') + texts.scoreLine
           + QLatin1Char(' ') + texts.practiceLine + QStringLiteral(", ") + texts.dateStamp;
}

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

std::optional<ScoreReport> readReportText(const QString &text, Refusal *why)
{
    const auto refuse = [why](Refusal refusal) {
        if (why)
            *why = refusal;
        return std::optional<ScoreReport>();
    };

    // Only the name is the pupil's; everything after it is the program's.
    // A name may hold the product marker too, so the last one starts the
    // program's part.
    const qsizetype marker = text.lastIndexOf(productMarker());
    if (marker < 0)
        return refuse(Refusal::NotAReportShape);
    ScoreReport report;
    report.name = text.first(marker);
    qsizetype at = marker + productMarker().size();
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
    if (practiceEnd < 0 || practiceEnd - at > ScoreReport::kLongestPractice)
        return refuse(Refusal::NotAReportShape);
    report.practice = text.sliced(at, practiceEnd - at);
    at = practiceEnd + kPracticeEnd.size();

    const qsizetype gap = text.indexOf(kStampGap, at);
    if (gap < 0)
        return refuse(Refusal::NotAReportShape);
    report.date = text.sliced(at, gap - at);
    report.time = text.sliced(gap + kStampGap.size());
    if (report.date.isEmpty() || report.time.isEmpty() || report.date.size() > ScoreReport::kLongestStampPart
        || report.time.size() > ScoreReport::kLongestStampPart)
        return refuse(Refusal::NotAReportShape);

    if (report.name.isEmpty())
        return refuse(Refusal::NotAReportShape);
    if (report.name.size() > kLongestPupilName)
        return refuse(Refusal::NameTooLong);
    if (*outOf < 1 || *outOf > ScoreReport::kLargestRound || *score > *outOf)
        return refuse(Refusal::ScoreOutOfRange);
    report.score = *score;
    report.outOf = *outOf;
    report.text = text;
    return report;
}

