/*
 * Holds the product's fixed texts as compile-time constants; nothing here changes at run time.
 */
#pragma once

// Fixed facts about the product, shown in windows, help and the report.
namespace ProductInfo {
inline constexpr const char *kName = "Tillwise";
// The score report puts this after the name, separated by a space. kVersionText repeats the
// number, so the two must change together.
inline constexpr const char *kVersion = "2.2";
inline constexpr const char *kVersionText = "version 2.2 for OS X";
inline constexpr const char *kHomePage = "https://www.tillwise.example/";
inline constexpr const char *kSupportEmail = "support@tillwise.example";
inline constexpr const char *kTallyportPage = "https://www.tillwise.example/tallyport/";
inline constexpr const char *kOwnershipNotice = "Copyright \u00a9 2026 Tillwise Learning. All rights reserved.";
inline constexpr const char *kMakerLine = "Tillwise is made by Tillwise Learning.";
inline constexpr const char *kCertificateMakerLine = "A certificate from Tillwise Learning, makers of coin drills for young learners.";
inline constexpr const char *kGraphicsCredit = "Coin pictures and artwork by the Tillwise Learning art team.";
inline constexpr const char *kSoftwareCredit = "Software by the Tillwise Learning developers.";
} // namespace ProductInfo
