#pragma once

#include "report/reportwire.h"
#include "report/scorereport.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// One score report as Tillwise sends it: a single datagram holding the
// message header of reportwire.h (the total length of the datagram, then
// kScoreReportCommand) and the report text, UTF-8 and word-scrambled.
//
// Everything here comes from the network and is hostile until read: a
// datagram is taken on its own, never joined to another, and becomes a report
// only when its text reads as one (readReportText).
struct DatagramVerdict
{
    std::optional<ScoreReport> report;
    Refusal refusal = Refusal::NotAReportShape; // why, when there is no report
};

namespace ReportDatagram {

// What is larger than this was never a report, and a receiver reads no more
// than kLargestDatagram from any datagram.
inline constexpr int kLargestText = 1024;
inline constexpr int kLargestDatagram = kMessageHeaderSize + kLargestText;

DatagramVerdict read(QByteArrayView datagram);
QString describe(Refusal refusal);

} // namespace ReportDatagram
