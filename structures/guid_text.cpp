// SPDX-License-Identifier: Apache-2.0
#include "guid_text.h"

namespace structures {

std::string GuidText(const unsigned char *bytes)
{
    // The byte to print at each of the 16 places: groups one to three are stored low byte first.
    static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[bytes[kOrder[i]] >> 4];
        text += kDigits[bytes[kOrder[i]] & 15];
    }
    return text;
}

}  // namespace structures
