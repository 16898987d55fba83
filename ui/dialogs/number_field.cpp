// SPDX-License-Identifier: Apache-2.0
#include "number_field.h"

#include <cstdio>

int ParseFieldNumber(const char *text, uint32_t *value)
{
    const char *p = text;
    // Only spaces and tabs are skipped. Text after the digits is ignored, so "12ab" gives 12.
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    uint64_t number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + static_cast<uint64_t>(*p - '0');
        // Checked after each digit, so the 64-bit value stays at most 10 * UINT32_MAX + 9 and
        // cannot wrap.
        if (number > UINT32_MAX)
            return 0;
    }
    const uint32_t magnitude = static_cast<uint32_t>(number);
    *value = negative ? 0u - magnitude : magnitude;
    return 1;
}

int ReadNumberField(HWND dialog, ULONG id, uint32_t *value)
{
    // One byte beyond kNumberFieldChars holds the terminator.
    char text[kNumberFieldChars + 1] = {};
    WinQueryWindowText(WinWindowFromID(dialog, id), sizeof text, text);
    return ParseFieldNumber(text, value);
}

void WriteNumberField(HWND dialog, ULONG id, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    WinSetWindowText(WinWindowFromID(dialog, id), text);
}
