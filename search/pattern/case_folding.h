// SPDX-License-Identifier: Apache-2.0
// The letters a search without case finds in either case: ASCII and the German umlauts
// (ß has no capital).
#ifndef TARVIN_CASE_FOLDING_H
#define TARVIN_CASE_FOLDING_H

#include <cstdint>

namespace disksearch {

// The other case of a code page 437 byte, or the byte itself.
std::uint8_t OtherCaseCp437(std::uint8_t byte);
// The other case of a UTF-16 code unit, or the unit itself.
char16_t OtherCaseUnicode(char16_t unit);

}  // namespace disksearch

#endif
