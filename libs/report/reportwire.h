#pragma once

#include <cstdint>

// The collector listens on this port of the group named by the program ID,
// and takes a message with this command as one score report. The program
// sends on them and the receiving tools listen on them.
inline constexpr std::int32_t kTallyportPort = 5563;
inline constexpr std::int32_t kScoreReportCommand = 510;
