#pragma once

#include <QString>

#include <optional>

// The text of a score report, both ways: built by the program from what its
// results window shows, read back by a receiver into its pieces.
//
//   <name>,Tillwise <version>,You scored <n> out of <m> while practicing <phrase>., <date>  <time>
//
// The words around the pieces are the results window's; the product name and
// version are the build's own.

// The texts of a finished round as the results window shows them; the score
// report is built from these and nothing else.
struct RoundTexts
{
    QString name;         // as typed; may be empty
    QString scoreLine;    // "You scored 8 out of 10"
    QString practiceLine; // "while practicing adding coins."
    QString dateStamp;    // short date, two spaces, short time
};

// The report as plain text: the name and a comma ("NoName," when the name is
// empty), the product and its version, a comma, the score line, a space, the
// practice line, a comma and a space, and the date stamp. Nothing is escaped.
QString plainReportText(const RoundTexts &texts);

// One score report as a receiver read it. The pieces are kept as sent; show
// them through VisibleText.
struct ScoreReport
{
    // A report is under 400 bytes: a name of at most kLongestPupilName
    // characters, fixed words, a practice phrase and a date stamp. Reading
    // takes no piece longer than Tillwise makes it.
    static constexpr int kLongestPractice = 80;
    static constexpr int kLongestStampPart = 32;
    static constexpr int kLargestRound = 1000;

    QString name;     // as the pupil typed it, "NoName" when empty
    QString version;  // "2.2"
    int score = 0;    // questions right
    int outOf = 0;    // questions in the round
    QString practice; // "adding coins": what the results window says was practised
    QString date;     // the results window's short date
    QString time;     // and short time
    QString text;     // the whole report, unscrambled

    // The drill in words ("Add Money (more than a dollar)"), or the practice
    // phrase itself for a drill this build does not know.
    QString drill() const;
};

// Why bytes from the network are not a score report.
enum class Refusal {
    ShorterThanHeader,
    LengthDisagrees,  // the header's total length is not the datagram's
    NotAScoreReport,  // another command
    TooLong,          // longer than any report Tillwise sends
    NotUtf8,
    NotAReportShape,  // the text is not the report's pieces in order
    NameTooLong,      // longer than the results window lets a pupil type
    ScoreOutOfRange,
    NotForThisGroup,  // sent to another address than the group's
};

// Reads plain report text (unscrambled) into its pieces. A text becomes a
// report only when every piece has the shape and size Tillwise gives it;
// otherwise why says which of NotAReportShape, NameTooLong and
// ScoreOutOfRange it is.
std::optional<ScoreReport> readReportText(const QString &text, Refusal *why);
