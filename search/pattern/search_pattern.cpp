// SPDX-License-Identifier: Apache-2.0
#include "search_pattern.h"

#include "case_folding.h"
#include "cp437_table.h"
#include "hex_pattern.h"
#include "utf8_decoding.h"

#include <algorithm>
#include <optional>

namespace disksearch {
namespace {

// The one byte whose table entry the character is; 0x00..0x7E are themselves.
std::optional<std::uint8_t> Cp437ByteOf(char32_t point)
{
    // A linear search of the table, where the index of the entry is the byte. If a code point
    // appeared twice, std::find would give the lower byte.
    const auto entry = std::find(kCp437ToUnicode.begin(), kCp437ToUnicode.end(), point);
    if (entry == kCp437ToUnicode.end())
        return std::nullopt;
    return static_cast<std::uint8_t>(entry - kCp437ToUnicode.begin());
}

// A non-wildcard position accepting value or otherCase.
PatternByte Letter(std::uint8_t value, std::uint8_t otherCase) { return {value, otherCase, false}; }

// Maps one byte to each code point. A single character with no table entry fails the whole pattern
// rather than being skipped.
CompiledPattern CompileText(const std::vector<char32_t> &points, bool ignoreCase)
{
    CompiledPattern result;
    for (const char32_t point : points) {
        const auto byte = Cp437ByteOf(point);
        if (!byte)
            return {{}, PatternError::NoCp437Form};
        // Without ignoreCase, otherCase equals value, so Accepts tests a single byte.
        result.bytes.push_back(Letter(*byte, ignoreCase ? OtherCaseCp437(*byte) : *byte));
    }
    return result;
}

// Encodes the points as UTF-16 code units. Points past U+FFFF become surrogate pairs: U+1F600
// minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
CompiledPattern CompileUtf16(const std::vector<char32_t> &points, bool ignoreCase)
{
    std::vector<char16_t> units;
    for (const char32_t point : points) {
        if (point < 0x10000) {
            units.push_back(static_cast<char16_t>(point));
        } else {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    CompiledPattern result;
    for (const char16_t unit : units) {
        // Every folded pair differs in the low byte only, so folding per byte is
        // folding per code unit.
        const char16_t other = ignoreCase ? OtherCaseUnicode(unit) : unit;
        // Low byte first for little-endian order. For 'A' (0x0041) this gives 0x41, also accepting
        // 0x61 under ignoreCase, and then 0x00.
        result.bytes.push_back(Letter(static_cast<std::uint8_t>(unit & 0xFF),
                                      static_cast<std::uint8_t>(other & 0xFF)));
        // The high byte is always matched exactly, with no folding.
        result.bytes.push_back(Letter(static_cast<std::uint8_t>(unit >> 8),
                                      static_cast<std::uint8_t>(unit >> 8)));
    }
    return result;
}

}  // namespace

const char *PatternErrorText(PatternError error)
{
    switch (error) {
    case PatternError::None:
        return "";
    case PatternError::Empty:
        return "Nothing to search for.";
    case PatternError::OddHexDigits:
        return "A hex byte needs two digits.";
    case PatternError::NotHexDigit:
        return "Hex bytes take the digits 0-9, A-F, or ?? for any byte.";
    case PatternError::OnlyWildcards:
        return "The hex bytes need at least one that is not ??.";
    case PatternError::NoCp437Form:
        return "The text holds a character that code page 437 does not have.";
    case PatternError::InvalidUtf8:
        return "The text is not valid UTF-8.";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

CompiledPattern CompilePattern(std::string_view typed, PatternKind kind, bool ignoreCase)
{
    // Checked before the kind, so an empty input is Empty for hex too. Input of only spaces is
    // caught later, by CompileHexPattern.
    if (typed.empty())
        return {{}, PatternError::Empty};
    if (kind == PatternKind::Hex)
        return CompileHexPattern(typed);
    // Hex input is never decoded, so UTF-8 errors can only come from the Text and Utf16 kinds.
    const auto points = DecodeUtf8(typed);
    if (!points)
        return {{}, PatternError::InvalidUtf8};
    return kind == PatternKind::Text ? CompileText(*points, ignoreCase)
                                     : CompileUtf16(*points, ignoreCase);
}

}  // namespace disksearch
