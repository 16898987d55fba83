// SPDX-License-Identifier: Apache-2.0
// The entry-field number parser of dialogs 400 and 500.
#include <gtest/gtest.h>

#include "number_field.h"

namespace {

// The text, the expected return value and the number expected on success.
struct Case {
    const char *text;
    int found;
    uint32_t value;
};

class NumberFieldTest : public ::testing::TestWithParam<Case> {};

TEST_P(NumberFieldTest, Parses)
{
    const Case c = GetParam();
    // 12345 marks a value left untouched, as every failed parse must leave it.
    uint32_t value = 12345;
    EXPECT_EQ(ParseFieldNumber(c.text, &value), c.found) << '"' << c.text << '"';
    EXPECT_EQ(value, c.found ? c.value : 12345u) << '"' << c.text << '"';
}

// Leading blanks and one sign are taken, negatives wrap modulo 2^32 (-1 gives 4294967295,
// -4294967295 gives 1), parsing stops at the first non-digit, and anything over 32 bits fails.
INSTANTIATE_TEST_SUITE_P(Texts, NumberFieldTest, ::testing::Values(
    Case{"0", 1, 0},
    Case{"63", 1, 63},
    Case{"  16", 1, 16},
    Case{"\t7", 1, 7},
    Case{"+5", 1, 5},
    Case{"-1", 1, 4294967295u},
    Case{"-0", 1, 0},
    Case{"-4294967295", 1, 1},
    Case{"12abc", 1, 12},
    Case{"12 34", 1, 12},
    Case{"007", 1, 7},
    Case{"4294967295", 1, 4294967295u},
    Case{"4294967296", 0, 0},
    Case{"-4294967296", 0, 0},
    Case{"99999999999999999999999", 0, 0},
    Case{"", 0, 0},
    Case{"   ", 0, 0},
    Case{"-", 0, 0},
    Case{"+-1", 0, 0},
    Case{"- 1", 0, 0},
    Case{"abc", 0, 0},
    Case{"0x10", 1, 0}));

}  // namespace
