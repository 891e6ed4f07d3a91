#pragma once

#include <QString>

#include <cstdint>

// The score report on the wire, said once for the program that sends it and
// the tools that receive it. The collector listens on kTallyportPort of the
// group named by the program ID and takes a message with kScoreReportCommand
// as one score report; these and the group address must not change, or the
// collector stops hearing the classroom.

inline constexpr std::int32_t kTallyportPort = 5563;
inline constexpr std::int32_t kScoreReportCommand = 510;

// Every message starts with this header: its total length, header included,
// then its command, each a big-endian signed 32-bit number.
inline constexpr std::int32_t kMessageHeaderSize = 8;
// A message is never larger than one datagram: its payload is at most what
// an IPv4 UDP datagram carries, plus the header.
inline constexpr std::int32_t kLargestMessage = 65507 + kMessageHeaderSize;

// The longest name the results window lets a pupil type, so the longest name
// a report can carry.
inline constexpr int kLongestPupilName = 40;

// Tillwise sends nothing for a shorter program ID, so a receiver that
// listened for one would only ever hear silence.
inline constexpr int kShortestProgramId = 5;

// True when the text, as given, is long enough to send reports for. The
// text is counted as it stands: a caller that trims does so first.
inline bool isUsableProgramId(const QString &programId)
{
    return programId.size() >= kShortestProgramId;
}

// The name hash splits the group addresses into this many bins.
inline constexpr std::int32_t kGroupHashBins = 16777216; // 2^24

// The multicast address of a group: a group named by a multicast address in
// dotted text is that address as written; any other name is hashed, case
// ignored, into 224.0.0.0/4. Every program that knows the name meets there
// without a server. hashBins is kGroupHashBins everywhere but in tests of
// the hash itself.
QString groupAddressFor(const QString &group, std::int32_t hashBins = kGroupHashBins);

// Four dot-separated decimal numbers, the first 224 to 239, the others at
// most 255; an empty number counts as 0 and leading zeros are allowed.
bool isClassDAddress(const QString &text);
