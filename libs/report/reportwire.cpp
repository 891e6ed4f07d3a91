#include "report/reportwire.h"

#include <QList>

#include <algorithm>

QString groupAddressFor(const QString &group, std::int32_t hashBins)
{
    if (isClassDAddress(group))
        return group;

    // h = 31h + c over the character codes, in 32 bits. Unsigned arithmetic
    // wraps by definition; the conversion back to signed keeps the bits.
    std::uint32_t bits = 0;
    for (const char32_t code : group.toLower().toUcs4())
        bits = (bits << 5) - bits + code;
    auto h = static_cast<std::int32_t>(bits);
    // Truncating remainder, keeping the sign of h. In 64 bits, because
    // INT32_MIN % -1 overflows in 32.
    if (hashBins != 0)
        h = static_cast<std::int32_t>(std::int64_t(h) % std::int64_t(hashBins));
    bits = static_cast<std::uint32_t>(h);

    const auto byteAt = [bits](int shift) { return (bits >> shift) & 0xFFu; };
    const std::uint32_t octet1 = (byteAt(24) + byteAt(8)) % 16 + 224;
    const std::uint32_t octet2 = (byteAt(16) + byteAt(8)) % 256;
    const std::uint32_t octet3 = ((bits & 0xFFu) + ((bits & 0xFFFF00u) >> 8)) % 256;
    const std::uint32_t octet4 = ((bits & 0xFF00FFu) + (bits & 0xFFFFu)) % 256;
    return QStringLiteral("%1.%2.%3.%4").arg(octet1).arg(octet2).arg(octet3).arg(octet4);
}

bool isClassDAddress(const QString &text)
{
    int value = 0; // of the current number; capped, as anything above 255 fails anyway
    bool firstNumber = true;
    int dots = 0;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            value = std::min(value * 10 + (ch.unicode() - '0'), 1000);
        } else if (ch == QLatin1Char('.')) {
            const bool inRange = firstNumber ? (value >= 224 && value <= 239) : value <= 255;
            if (!inRange)
                return false;
            value = 0;
            firstNumber = false;
            ++dots;
        } else {
            return false;
        }
    }
    return dots == 3 && value <= 255;
}
