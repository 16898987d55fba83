// SPDX-License-Identifier: Apache-2.0
// CRC-32C as every other implementation has it (the journal's records must stay readable
// whichever way a machine computes it): the standard check value, and every length and
// alignment against the bit-by-bit definition.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "crc32c.h"

namespace {

uint32_t BitByBit(const unsigned char *p, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
    }
    return ~crc;
}

TEST(Crc32c, GivesTheStandardValuesForEveryLengthAndAlignment)
{
    EXPECT_EQ(dos::Crc32c("123456789", 9), 0xE3069283u);
    EXPECT_EQ(dos::Crc32c("", 0), 0u);
    std::vector<unsigned char> bytes(80);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    for (size_t start = 0; start < 8; ++start)
        for (size_t length = 0; start + length <= bytes.size(); ++length)
            ASSERT_EQ(dos::Crc32c(bytes.data() + start, length), BitByBit(bytes.data() + start, length))
                << "from " << start << ", " << length << " bytes";
}

}  // namespace
