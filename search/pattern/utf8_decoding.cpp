// SPDX-License-Identifier: Apache-2.0
#include "utf8_decoding.h"

#include <cstddef>

namespace disksearch {

// The lead byte fixes the sequence length, its payload bits and the least value a form of that
// length may hold. Each continuation byte then adds six bits.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t point = 0;
        char32_t least = 0;  // below it the form is overlong
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
            least = 0x10000;
        } else {
            // Refuses a stray continuation byte (0x80 to 0xBF) and the leads 0xF8 to 0xFF.
            return std::nullopt;
        }
        // A sequence cut short at the end of the text.
        if (text.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // For "é", encoded C3 A9: point starts at 3, then (3 << 6) | 0x29 = 0xE9, which is at
            // least 0x80.
            point = (point << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below 0x80, so it is overlong. F4 90 80 80 decodes to 0x110000 and
        // is past the range. ED A0 80 is a surrogate.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points.push_back(point);
        i += length;
    }
    return points;
}

}  // namespace disksearch
