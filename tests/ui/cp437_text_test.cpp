// SPDX-License-Identifier: Apache-2.0
// Text between code page 437 and UTF-8: what a user types goes out as UTF-8 (paths, the
// search), names read from a disk come in as code page 437 with '?' for what it lacks
// and for bytes that are no UTF-8 at all.
#include <gtest/gtest.h>

#include <string>

#include "cp437_text.h"

namespace {

TEST(Cp437Text, EveryByteGoesToUtf8AndBack)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(all)), all);
    EXPECT_EQ(Utf8FromCp437("Gr\x81\xE1" "e"), "Gr\xC3\xBC\xC3\x9F" "e");  // Grüße
}

TEST(Cp437Text, NamesFromADiskNeverComeThroughBroken)
{
    const struct {
        std::string utf8;
        std::string cp437;
    } cases[] = {
        {"caf\xC3\xA9.txt", "caf\x82.txt"},              // é has a byte
        {"\xE2\x82\xAC" "5", "?5"},                       // € has none
        {"\xF0\x9F\x98\x80!", "?!"},                      // nor has an emoji
        {"a\xC3", "a?"},                                  // cut short
        {"\xC3(x", "?(x"},                                // a lead byte without its follower
        {"\x80\xBF", "??"},                               // followers without a lead
        {"\xFF", "?"},                                    // never in UTF-8
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
