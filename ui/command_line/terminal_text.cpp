// SPDX-License-Identifier: Apache-2.0
#include "terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence at `at` (1 to 4), or 0 when it is not one: stray
// continuation bytes, overlong forms, surrogates and values past U+10FFFF are not.
size_t SequenceLength(std::string_view text, size_t at, uint32_t *codePoint)
{
    // byte(i) reads relative to `at`. The caller guarantees byte(0) is in range, and every later
    // index is read only after the size check below.
    const auto byte = [&](size_t i) { return uint8_t(text[at + i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    // low and high bound the second byte only. They narrow by lead so that overlong three- and
    // four-byte forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4) fail on that byte.
    uint8_t low = 0x80, high = 0xBF;
    // Leads C0 and C1 could only start overlong two-byte forms, so two-byte sequences begin at C2.
    // Stray continuation bytes 80–BF and leads F5–FF fall to the else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so the short-circuit keeps byte(1) from being read past the end
    // of the text.
    if (at + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    // 0x7F >> length keeps the lead's payload bits: 5 for length 2, 4 for 3, 3 for 4. For é, C3
    // A9: 0xC3 & 0x1F = 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    uint32_t value = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    *codePoint = value;
    return length;
}

// C1 controls (an 8-bit CSI among them) and the marks that reorder a line's text.
bool IsInvisibleControl(uint32_t codePoint)
{
    return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void AppendEscaped(std::string *out, const char *format, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    *out += text;
}

}  // namespace

std::string TerminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        if (c >= 0x80) {
            uint32_t codePoint = 0;
            const size_t length = SequenceLength(text, i, &codePoint);
            if (length == 0)
                AppendEscaped(&out, "\\x%02x", c);
            else if (IsInvisibleControl(codePoint))
                AppendEscaped(&out, "\\u%04x", codePoint);
            else
                out.append(text, i, length);
            // A byte that starts no valid sequence is escaped alone and scanning resumes right
            // after it, so the following bytes are judged afresh: C3 41 gives \xc3A.
            i += length ? length : 1;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            // The remaining C0 controls, ESC among them, and DEL are escaped, so only 0x20–0x7E
            // passes as it is.
            if (c < 0x20 || c == 0x7F)
                AppendEscaped(&out, "\\x%02x", c);
            else
                out += char(c);
        }
        ++i;
    }
    return out;
}

size_t TerminalWidth(std::string_view terminalText)
{
    size_t width = 0;
    // Counts each byte that is not a continuation byte, that is one per code point, whatever its
    // display width on the terminal. Escapes are plain ASCII, so each written character of them
    // counts one.
    for (const char c : terminalText)
        width += (uint8_t(c) & 0xC0) != 0x80;
    return width;
}
