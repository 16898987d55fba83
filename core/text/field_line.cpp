// SPDX-License-Identifier: Apache-2.0
#include "field_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::string FieldLine(const char *label, const std::string &value)
{
    const size_t length = std::strlen(label);
    // Pads so the colon lands in character 50. For example, a 10-character label gets 39 blanks. A
    // label of 49 or more characters gets none and pushes the colon right.
    const size_t pad = length < kFieldColumn - 1 ? kFieldColumn - 1 - length : 0;
    return std::string(pad, ' ') + label + ":  " + value;
}

std::string Formatted(const char *format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    // Output longer than 159 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string StoredText(const unsigned char *bytes, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += bytes[i] < 0x20 ? '.' : char(bytes[i]);
    return text;
}

void LineStack::Add(const std::string &text, int gap, int x)
{
    // The first line's depth is the gap itself. Every later line is placed relative to the one
    // before it.
    const int depth = lines_->empty() ? gap : lines_->back().depth + gap;
    lines_->push_back({text, x, depth, false});
}
