// SPDX-License-Identifier: Apache-2.0
// The data inspector: the bytes at one offset of a buffer read as numbers, dates, a
// GUID and a CHS address, each with its label. A value needs its bytes wholly inside
// the buffer; one that runs past the end shows "-".
#ifndef TARVIN_DATA_INSPECTOR_H
#define TARVIN_DATA_INSPECTOR_H

#include <cstddef>
#include <string>
#include <vector>

#include "view_lines.h"

struct InspectedValue {
    std::string label;  // code page 437
    std::string text;   // code page 437
};

// The values in a fixed order: 8, 16, 32, 64-bit integers (signed and unsigned, little
// then big end), DOS date, DOS time, FILETIME, Unix time, GUID, packed CHS address.
// The values' words and date format come through `shown`; the labels stay German.
std::vector<InspectedValue> InspectBytes(const unsigned char *buffer, size_t size, size_t offset,
                                         TextLookup shown = GermanText);

#endif
