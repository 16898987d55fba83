// SPDX-License-Identifier: Apache-2.0
#include "cp437_table.h"
#include "search_pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace disksearch;

namespace {

constexpr int kAny = -1;

struct CompileCase {
    const char *typed;
    PatternKind kind;
    bool ignoreCase;
    std::vector<int> values;      // kAny for a wildcard
    std::vector<int> otherCases;  // empty: same as values
};

class CompilesTo : public testing::TestWithParam<CompileCase> {};

TEST_P(CompilesTo, BytesAndTheirOtherCase)
{
    const CompileCase &c = GetParam();
    const CompiledPattern compiled = CompilePattern(c.typed, c.kind, c.ignoreCase);
    ASSERT_EQ(compiled.error, PatternError::None);
    const std::vector<int> &others = c.otherCases.empty() ? c.values : c.otherCases;
    ASSERT_EQ(compiled.bytes.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        SCOPED_TRACE(i);
        const PatternByte &b = compiled.bytes[i];
        EXPECT_EQ(b.wildcard, c.values[i] == kAny);
        if (c.values[i] != kAny) {
            EXPECT_EQ(b.value, c.values[i]);
            EXPECT_EQ(b.otherCase, others[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, CompilesTo,
    testing::Values(
        CompileCase{"Boot", PatternKind::Text, false, {0x42, 0x6F, 0x6F, 0x74}, {}},
        CompileCase{"Boot", PatternKind::Text, true, {0x42, 0x6F, 0x6F, 0x74}, {0x62, 0x4F, 0x4F, 0x54}},
        CompileCase{"Grüße", PatternKind::Text, false, {0x47, 0x72, 0x81, 0xE1, 0x65}, {}},
        CompileCase{"äÖüß", PatternKind::Text, true, {0x84, 0x99, 0x81, 0xE1}, {0x8E, 0x94, 0x9A, 0xE1}},
        CompileCase{"ÄöÜé1", PatternKind::Text, true, {0x8E, 0x94, 0x9A, 0x82, 0x31}, {0x84, 0x99, 0x81, 0x82, 0x31}},
        CompileCase{"⌂░\t ", PatternKind::Text, false, {0x7F, 0xB0, 0x09, 0x20}, {}},
        CompileCase{"Aä", PatternKind::Utf16, false, {0x41, 0x00, 0xE4, 0x00}, {}},
        CompileCase{"Aä", PatternKind::Utf16, true, {0x41, 0x00, 0xE4, 0x00}, {0x61, 0x00, 0xC4, 0x00}},
        CompileCase{"öÜz", PatternKind::Utf16, true, {0xF6, 0x00, 0xDC, 0x00, 0x7A, 0x00}, {0xD6, 0x00, 0xFC, 0x00, 0x5A, 0x00}},
        CompileCase{"€😀", PatternKind::Utf16, true, {0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, {}},
        CompileCase{"55 AA", PatternKind::Hex, false, {0x55, 0xAA}, {}},
        CompileCase{"55aA", PatternKind::Hex, true, {0x55, 0xAA}, {}},
        CompileCase{" eb?? 90\t", PatternKind::Hex, false, {0xEB, kAny, 0x90}, {}},
        CompileCase{"??00??", PatternKind::Hex, false, {kAny, 0x00, kAny}, {}}));

struct ErrorCase {
    const char *typed;
    PatternKind kind;
    PatternError error;
};

class RefusesWith : public testing::TestWithParam<ErrorCase> {};

TEST_P(RefusesWith, TheReasonAndNoBytes)
{
    const ErrorCase &c = GetParam();
    const CompiledPattern compiled = CompilePattern(c.typed, c.kind, true);
    EXPECT_EQ(compiled.error, c.error);
    EXPECT_TRUE(compiled.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RefusesWith,
    testing::Values(ErrorCase{"", PatternKind::Text, PatternError::Empty},
                    ErrorCase{"", PatternKind::Utf16, PatternError::Empty},
                    ErrorCase{" \t ", PatternKind::Hex, PatternError::Empty},
                    ErrorCase{"5", PatternKind::Hex, PatternError::OddHexDigits},
                    ErrorCase{"55 AA0", PatternKind::Hex, PatternError::OddHexDigits},
                    ErrorCase{"5 5", PatternKind::Hex, PatternError::OddHexDigits},
                    ErrorCase{"?? ?", PatternKind::Hex, PatternError::OddHexDigits},
                    ErrorCase{"5G", PatternKind::Hex, PatternError::NotHexDigit},
                    ErrorCase{"55 x", PatternKind::Hex, PatternError::NotHexDigit},
                    ErrorCase{"5?", PatternKind::Hex, PatternError::NotHexDigit},
                    ErrorCase{"0x55", PatternKind::Hex, PatternError::NotHexDigit},
                    ErrorCase{"????", PatternKind::Hex, PatternError::OnlyWildcards},
                    ErrorCase{"€", PatternKind::Text, PatternError::NoCp437Form},
                    ErrorCase{"a😀", PatternKind::Text, PatternError::NoCp437Form},
                    ErrorCase{"\xC3", PatternKind::Text, PatternError::InvalidUtf8},
                    ErrorCase{"a\x80", PatternKind::Text, PatternError::InvalidUtf8},
                    ErrorCase{"\xC0\x80", PatternKind::Utf16, PatternError::InvalidUtf8},
                    ErrorCase{"\xED\xA0\x80", PatternKind::Utf16, PatternError::InvalidUtf8},
                    ErrorCase{"\xF4\x90\x80\x80", PatternKind::Utf16, PatternError::InvalidUtf8},
                    ErrorCase{"\xFF", PatternKind::Utf16, PatternError::InvalidUtf8}));

TEST(PatternErrorText, EveryErrorHasItsOwnSentence)
{
    std::set<std::string> texts;
    for (const PatternError e :
         {PatternError::Empty, PatternError::OddHexDigits, PatternError::NotHexDigit,
          PatternError::OnlyWildcards, PatternError::NoCp437Form, PatternError::InvalidUtf8}) {
        const std::string text = PatternErrorText(e);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    EXPECT_STREQ(PatternErrorText(PatternError::None), "");
}

std::string Utf8Of(char16_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Typing the character a byte shows finds that byte, for all 256.
TEST(Cp437Text, EveryByteIsTypedAsTheCharacterItShows)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const CompiledPattern compiled =
            CompilePattern(Utf8Of(kCp437ToUnicode[static_cast<std::size_t>(b)]), PatternKind::Text, false);
        ASSERT_EQ(compiled.error, PatternError::None);
        ASSERT_EQ(compiled.bytes.size(), 1u);
        EXPECT_EQ(compiled.bytes[0].value, b);
    }
}

}  // namespace
