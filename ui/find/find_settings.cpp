// SPDX-License-Identifier: Apache-2.0
#include "find_settings.h"

#include "cp437_table.h"

FindSettings findSettings;

namespace {

std::string Utf8OfCp437(const std::string &text)
{
    std::string utf8;
    for (const char byte : text) {
        const char32_t c = kCp437ToUnicode[static_cast<unsigned char>(byte)];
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

}  // namespace

disksearch::CompiledPattern CompileSettings(const FindSettings &settings)
{
    return disksearch::CompilePattern(Utf8OfCp437(settings.typed), settings.kind, !settings.matchCase);
}
