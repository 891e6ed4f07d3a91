/*
 * Swaps each ASCII letter and digit for its partner in fixed pairs of strings, and back again,
 * leaving every other character as it is. makeTable builds a 128-entry lookup from the three
 * string pairs, either forward or inverse. The static_asserts check each pair at compile time, so
 * a bad edit fails the build. translate runs a copy of the text through one table, one UTF-16 unit
 * at a time.
 */
#include "report/wordscrambler.h"

#include <array>
#include <string_view>

namespace {

// Partner of each character of `from` at the same position of `to`.
constexpr std::string_view kLowerFrom = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kLowerTo = "gpocnvsjlkemqzdwtiubyarfxh";
constexpr std::string_view kUpperFrom = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kUpperTo = "VAQSJURFKOGTCIYZXWBEPNHMDL";
constexpr std::string_view kDigitFrom = "0123456789";
constexpr std::string_view kDigitTo = "3506871492";

using Table = std::array<char, 128>;

constexpr Table makeTable(bool inverse)
{
    // Starts as the identity, so punctuation, spaces and control characters map to themselves.
    Table table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<char>(c);
    for (const auto &[from, to] : {std::pair{kLowerFrom, kLowerTo}, std::pair{kUpperFrom, kUpperTo},
                                   std::pair{kDigitFrom, kDigitTo}}) {
        for (std::size_t i = 0; i < from.size(); ++i) {
            // The inverse is indexed by the partner and gives back the original, which undoes the
            // forward table exactly.
            if (inverse)
                table[static_cast<unsigned char>(to[i])] = from[i];
            else
                table[static_cast<unsigned char>(from[i])] = to[i];
        }
    }
    return table;
}

// Each partner string must be a rearrangement of its class with no character
// left in place; otherwise the table is not one-to-one or leaves text readable.
constexpr bool isDerangementOf(std::string_view from, std::string_view to)
{
    if (from.size() != to.size())
        return false;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i] == to[i] || from.find(to[i]) == std::string_view::npos)
            return false;
        // A character found first at some other position is a repeat, which would leave another
        // character of the class with no partner.
        if (to.find(to[i]) != i)
            return false;
    }
    return true;
}
static_assert(isDerangementOf(kLowerFrom, kLowerTo));
static_assert(isDerangementOf(kUpperFrom, kUpperTo));
static_assert(isDerangementOf(kDigitFrom, kDigitTo));

constexpr Table kEncode = makeTable(false);
constexpr Table kDecode = makeTable(true);

QString translate(const QString &text, const Table &table)
{
    QString result = text;
    for (QChar &ch : result) {
        const char16_t code = ch.unicode();
        // Units of 128 and above, including surrogate halves, pass through unchanged.
        if (code < table.size())
            ch = QChar(char16_t(static_cast<unsigned char>(table[code])));
    }
    return result;
}

} // namespace

QString mEncodeWordReverse(const QString &text)
{
    return translate(text, kEncode);
}

QString mDecodeWordReverse(const QString &text)
{
    return translate(text, kDecode);
}
