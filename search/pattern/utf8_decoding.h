// SPDX-License-Identifier: Apache-2.0
// The typed text as Unicode code points.
#ifndef TARVIN_UTF8_DECODING_H
#define TARVIN_UTF8_DECODING_H

#include <optional>
#include <string_view>
#include <vector>

namespace disksearch {

// Nothing for overlong forms, surrogates, code points past U+10FFFF and cut sequences.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

}  // namespace disksearch

#endif
