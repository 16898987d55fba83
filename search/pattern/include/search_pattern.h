// SPDX-License-Identifier: Apache-2.0
// What the user typed for a search, compiled into the bytes to look for: text in code
// page 437, text in UTF-16LE, or hex bytes with ?? for any byte.
#ifndef TARVIN_SEARCH_PATTERN_H
#define TARVIN_SEARCH_PATTERN_H

#include "byte_pattern.h"

#include <string_view>

namespace disksearch {

enum class PatternKind { Text, Utf16, Hex };

// A short English sentence for the user; "" for None.
const char *PatternErrorText(PatternError error);

// typed is UTF-8. ignoreCase folds ASCII letters and ä/Ä, ö/Ö, ü/Ü for Text and Utf16;
// Hex ignores it. UTF-16LE is compared per code unit and found at any byte offset.
CompiledPattern CompilePattern(std::string_view typed, PatternKind kind, bool ignoreCase);

}  // namespace disksearch

#endif
