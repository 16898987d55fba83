// SPDX-License-Identifier: Apache-2.0
// A compiled pattern: the bytes a search looks for, one position at a time, or why what
// was typed gave none. Compiling is search_pattern.h; matching needs only this.
#ifndef TARVIN_BYTE_PATTERN_H
#define TARVIN_BYTE_PATTERN_H

#include <cstdint>
#include <vector>

namespace disksearch {

enum class PatternError {
    None,
    Empty,
    OddHexDigits,   // a group of hex digits does not end on a whole byte
    NotHexDigit,    // also a half wildcard such as "5?"
    OnlyWildcards,
    NoCp437Form,
    InvalidUtf8,
};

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

}  // namespace disksearch

#endif
