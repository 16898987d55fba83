// SPDX-License-Identifier: Apache-2.0
#include "scan_anchors.h"

#include <algorithm>
#include <cstring>

namespace disksearch {
namespace {

// How often a byte turns up on a typical disk, larger for more often; only the order counts.
int Commonness(std::uint8_t byte)
{
    static constexpr char kLettersByUse[] = "etaoinsrhldcumfpgwybvkxjqz";
    if (byte == 0x00)
        return 1000;
    if (byte == 0xFF)
        return 900;
    if (byte == ' ')
        return 800;
    if (byte >= 'a' && byte <= 'z')
        return 700 - 10 * static_cast<int>(std::strchr(kLettersByUse, byte) - kLettersByUse);
    if (byte == '\n' || byte == '\r' || byte == '.' || byte == ',' || byte == 0x01)
        return 400;
    if (byte >= '0' && byte <= '9')
        return 350;
    if (byte >= 'A' && byte <= 'Z')
        return 300 - 5 * static_cast<int>(std::strchr(kLettersByUse, byte - 'A' + 'a') - kLettersByUse);
    if (byte < 0x80)
        return 100;
    return 50;
}

// A folded position costs a little more: one byte is found with memchr, two need SSE2.
int Cost(const PatternByte &position)
{
    if (position.value == position.otherCase)
        return Commonness(position.value);
    return std::max(Commonness(position.value), Commonness(position.otherCase)) + 50;
}

}  // namespace

ScanAnchors ChooseScanAnchors(const BytePattern &pattern)
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t rare = kNone;
    std::size_t second = kNone;
    for (std::size_t j = 0; j < pattern.size(); ++j) {
        if (pattern[j].wildcard)
            continue;
        if (rare == kNone || Cost(pattern[j]) < Cost(pattern[rare])) {
            second = rare;
            rare = j;
        } else if (second == kNone || Cost(pattern[j]) < Cost(pattern[second])) {
            second = j;
        }
    }
    if (second == kNone)
        second = rare;
    const auto anchor = [&](std::size_t j) {
        return ScanAnchor{j, pattern[j].value, pattern[j].otherCase};
    };
    return {anchor(rare), anchor(second)};
}

}  // namespace disksearch
