// SPDX-License-Identifier: Apache-2.0
// Numbers in the entry fields of dialogs 400 and 500.
#ifndef TARVIN_NUMBER_FIELD_H
#define TARVIN_NUMBER_FIELD_H

#include <cstdint>
#include "pmwin.h"

// The dialogs read this many characters of a field and no more.
constexpr LONG kNumberFieldChars = 10;

// Leading blanks, an optional sign ("-" negates modulo 2^32), then decimal digits up
// to the first other character. 1 with *value set; 0 when there is no digit, or when
// the digits exceed 4294967295 (storing such a number reduced would address another
// sector than the one typed).
int ParseFieldNumber(const char *text, uint32_t *value);

// The first kNumberFieldChars characters of the dialog's field `id`, parsed as above.
int ReadNumberField(HWND dialog, ULONG id, uint32_t *value);

// Shows the number in unsigned decimal without leading zeros.
void WriteNumberField(HWND dialog, ULONG id, uint32_t value);

#endif
