// SPDX-License-Identifier: Apache-2.0
// Text between code page 437, the program's own encoding, and UTF-8, what paths, file
// names on today's file systems and the search's patterns are in.
#ifndef TARVIN_CP437_TEXT_H
#define TARVIN_CP437_TEXT_H

#include <algorithm>
#include <string>
#include <string_view>

#include "cp437_table.h"

inline std::string Utf8FromCp437(std::string_view text)
{
    std::string utf8;
    for (const char byte : text) {
        const char16_t c = kCp437ToUnicode[static_cast<unsigned char>(byte)];
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// A character code page 437 lacks, and any byte that is no well-formed UTF-8, becomes
// `missing`: names from a disk are shown, never trusted to be valid.
inline std::string Cp437FromUtf8(std::string_view text, char missing = '?')
{
    std::string cp437;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool wellFormed = length != 0 && i + length <= text.size();
        for (size_t k = 1; wellFormed && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!wellFormed) {
            cp437 += missing;
            ++i;
            continue;
        }
        i += length;
        const auto entry = point <= 0xFFFF ? std::find(kCp437ToUnicode.begin(), kCp437ToUnicode.end(), point)
                                           : kCp437ToUnicode.end();
        cp437 += entry != kCp437ToUnicode.end() ? static_cast<char>(entry - kCp437ToUnicode.begin()) : missing;
    }
    return cp437;
}

#endif
