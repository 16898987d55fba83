// SPDX-License-Identifier: Apache-2.0
#include "case_folding.h"

#include <array>
#include <utility>

namespace disksearch {
namespace {

// Upper and lower ASCII letters lie a fixed distance apart, so the offset from one end carries
// over: q becomes Q. Anything else comes back unchanged.
char16_t OtherCaseAscii(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - u'a' + u'A');
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c - u'A' + u'a');
    return c;
}

// Either member of a pair gives the other; the three pairs are searched in turn.
template <typename T>
T OtherCaseOfPair(T c, const std::array<std::pair<T, T>, 3> &pairs)
{
    for (const auto &[lower, upper] : pairs) {
        if (c == lower)
            return upper;
        if (c == upper)
            return lower;
    }
    return c;
}

// ä/Ä, ö/Ö, ü/Ü.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 3> kUmlautsCp437 = {
    {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}}};
constexpr std::array<std::pair<char16_t, char16_t>, 3> kUmlautsUnicode = {
    {{0x00E4, 0x00C4}, {0x00F6, 0x00D6}, {0x00FC, 0x00DC}}};

}  // namespace

std::uint8_t OtherCaseCp437(std::uint8_t byte)
{
    // Below 0x80, code page 437 agrees with ASCII, and the result also stays below 0x80, so the
    // narrowing cast loses nothing.
    if (byte < 0x80)
        return static_cast<std::uint8_t>(OtherCaseAscii(byte));
    return OtherCaseOfPair(byte, kUmlautsCp437);
}

char16_t OtherCaseUnicode(char16_t unit)
{
    if (unit < 0x80)
        return OtherCaseAscii(unit);
    return OtherCaseOfPair(unit, kUmlautsUnicode);
}

}  // namespace disksearch
