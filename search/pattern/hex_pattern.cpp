// SPDX-License-Identifier: Apache-2.0
#include "hex_pattern.h"

#include <algorithm>
#include <optional>

namespace disksearch {
namespace {

// Gives the value 0 to 15 of one hex digit in either case. Any other character, '?' included,
// gives nothing, so callers can tell a digit from a wildcard half.
std::optional<std::uint8_t> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// Only space and tab separate pairs; a newline or any other character lands in a pair and fails as
// NotHexDigit.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CompiledPattern CompileHexPattern(std::string_view typed)
{
    CompiledPattern result;
    std::size_t i = 0;
    for (;;) {
        while (i < typed.size() && IsSpace(typed[i]))
            ++i;
        if (i == typed.size())
            break;
        // A pair never holds a space: "5 5" is two halves, not one byte.
        if (i + 1 == typed.size() || IsSpace(typed[i + 1])) {
            // A character left alone counts as an unfinished byte if it is a digit or '?': "55 5"
            // gives OddHexDigits, while "55 x" gives NotHexDigit.
            const bool digit = typed[i] == '?' || HexDigit(typed[i]);
            return {{}, digit ? PatternError::OddHexDigits : PatternError::NotHexDigit};
        }
        const char high = typed[i];
        const char low = typed[i + 1];
        if (high == '?' && low == '?') {
            result.bytes.push_back({0, 0, true});
        } else {
            // A half wildcard such as "5?" reaches here, and HexDigit('?') fails, so it is
            // NotHexDigit.
            const auto h = HexDigit(high);
            const auto l = HexDigit(low);
            if (!h || !l)
                return {{}, PatternError::NotHexDigit};
            // "aA" gives 0xA << 4 | 0xA = 0xAA. Value and otherCase are equal, so hex bytes never
            // fold case.
            const auto value = static_cast<std::uint8_t>(*h << 4 | *l);
            result.bytes.push_back({value, value, false});
        }
        i += 2;
    }
    if (result.bytes.empty())
        return {{}, PatternError::Empty};
    if (std::all_of(result.bytes.begin(), result.bytes.end(),
                    [](const PatternByte &b) { return b.wildcard; }))
        return {{}, PatternError::OnlyWildcards};
    return result;
}

}  // namespace disksearch
