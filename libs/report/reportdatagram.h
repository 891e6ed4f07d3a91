#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// One score report as Tillwise sends it: a single datagram holding an 8-byte
// header (big-endian signed 32-bit total length of the datagram, then the
// command, 510) and the report text, UTF-8 and word-scrambled:
//
//   <name>,Tillwise <version>,You scored <n> out of <m> while practicing <phrase>., <date>  <time>
//
// Everything here comes from the network and is hostile until read: a
// datagram is taken on its own, never joined to another, and becomes a report
// only when every piece has the shape and size Tillwise gives it. The pieces
// are kept as sent; show them through VisibleText.
struct ScoreReport
{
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

struct DatagramVerdict
{
    std::optional<ScoreReport> report;
    Refusal refusal = Refusal::NotAReportShape; // why, when there is no report
};

namespace ReportDatagram {

inline constexpr int kHeaderSize = 8;
inline constexpr int kScoreReportCommand = 510;
// A report is under 400 bytes: a name of at most 40 characters, fixed words,
// a practice phrase and a date stamp. What is larger was never a report, and
// a receiver reads no more than this from any datagram.
inline constexpr int kLargestText = 1024;
inline constexpr int kLargestDatagram = kHeaderSize + kLargestText;
inline constexpr int kLongestName = 40;
inline constexpr int kLongestPractice = 80;
inline constexpr int kLongestStampPart = 32;
inline constexpr int kLargestRound = 1000;

DatagramVerdict read(QByteArrayView datagram);
QString describe(Refusal refusal);

} // namespace ReportDatagram
