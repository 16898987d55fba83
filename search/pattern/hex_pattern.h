// SPDX-License-Identifier: Apache-2.0
// "EB ?? 90" or "55aa": byte pairs of hex digits or ?? for any byte, spaces between
// pairs optional.
#ifndef TARVIN_HEX_PATTERN_H
#define TARVIN_HEX_PATTERN_H

#include "byte_pattern.h"

#include <string_view>

namespace disksearch {

CompiledPattern CompileHexPattern(std::string_view typed);

}  // namespace disksearch

#endif
