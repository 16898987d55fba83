// SPDX-License-Identifier: Apache-2.0
// What the user typed for a search, compiled into the bytes to look for: text in code
// page 437, text in UTF-16LE, or hex bytes with ?? for any byte.
#ifndef TARVIN_SEARCH_PATTERN_H
#define TARVIN_SEARCH_PATTERN_H

#include <cstdint>
#include <string_view>
#include <vector>

namespace disksearch {

enum class PatternKind { Text, Utf16, Hex };

enum class PatternError {
    None,
    Empty,
    OddHexDigits,   // a group of hex digits does not end on a whole byte
    NotHexDigit,    // also a half wildcard such as "5?"
    OnlyWildcards,
    NoCp437Form,
    InvalidUtf8,
};

// A short English sentence for the user; "" for None.
const char *PatternErrorText(PatternError error);

// One byte position of a pattern. With case folded, a letter accepts its other case too.
struct PatternByte {
    std::uint8_t value = 0;
    std::uint8_t otherCase = 0;  // equal to value where there is no other case
    bool wildcard = false;

    constexpr bool Accepts(std::uint8_t byte) const
    {
        return wildcard || byte == value || byte == otherCase;
    }
};
using BytePattern = std::vector<PatternByte>;

struct CompiledPattern {
    BytePattern bytes;  // empty when error is not None
    PatternError error = PatternError::None;
};

// typed is UTF-8. ignoreCase folds ASCII letters and ä/Ä, ö/Ö, ü/Ü for Text and Utf16;
// Hex ignores it. UTF-16LE is compared per code unit and found at any byte offset.
CompiledPattern CompilePattern(std::string_view typed, PatternKind kind, bool ignoreCase);

}  // namespace disksearch

#endif
