// SPDX-License-Identifier: Apache-2.0
// The hex dump text: exact layout, round trips, and what the parser accepts or refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hex_dump.h"
#include "sector_size.h"

namespace {

std::vector<unsigned char> RandomBytes(size_t size, uint32_t seed)
{
    // A fixed seed makes each run repeatable; each byte is the low 8 bits of one draw.
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(size);
    for (auto &b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

std::string Format(const std::vector<unsigned char> &bytes)
{
    // Only whole sectors are counted; any remainder of the byte vector is not formatted.
    const uint32_t count = static_cast<uint32_t>(bytes.size() / kSectorSize);
    // Exactly the run's size, so that AddressSanitizer sees any write beyond it.
    std::vector<char> text(count * kHexSectorTextLength);
    FormatRunText(bytes.data(), count, text.data());
    return std::string(text.begin(), text.end());
}

// The data line as the printf formats of the layout give it: the 64 characters of the
// pair format, then the character column written from column 63 on.
std::string ReferenceDataLine(const unsigned char *b, uint32_t offset)
{
    // snprintf writes 64 characters plus its NUL; the character column then overwrites from index
    // 63, which also replaces that NUL, and index 79 takes the line end, so the 80 characters
    // returned are complete.
    char line[81];
    std::snprintf(line, sizeof line,
                  "%08X:  %02X %02X %02X %02X %02X %02X %02X %02X - %02X %02X %02X %02X %02X %02X %02X %02X    ",
                  offset, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                  b[13], b[14], b[15]);
    for (int i = 0; i < 16; ++i)
        line[63 + i] = (b[i] >= 0x20 && b[i] <= 0x7E) ? static_cast<char>(b[i]) : '.';
    line[79] = '\n';
    return std::string(line, 80);
}

std::string ReferenceHeaderLine(uint32_t sector, uint32_t count)
{
    char header[40];
    // Sector numbers are printed in decimal and padded with blanks to 79 characters: "Sektor 1 von
    // 1 Sektor(en):" is 26 characters, so 53 blanks follow.
    const int length = std::snprintf(header, sizeof header, "Sektor %ld von %ld Sektor(en):",
                                     static_cast<long>(sector), static_cast<long>(count));
    return std::string(header) + std::string(79 - length, ' ') + "\n";
}

std::string ReferenceText(const std::vector<unsigned char> &bytes)
{
    const uint32_t count = static_cast<uint32_t>(bytes.size() / kSectorSize);
    std::string text;
    // Each sector gives a header, 32 data lines of 16 bytes and a blank line, 34 lines of 80
    // characters = 2720; offsets run on across sectors, so sector 2 begins at 0x200.
    for (uint32_t k = 0; k < count; ++k) {
        text += ReferenceHeaderLine(k + 1, count);
        for (uint32_t j = 0; j < 32; ++j)
            text += ReferenceDataLine(&bytes[k * kSectorSize + j * 16], k * kSectorSize + j * 16);
        text += std::string(79, ' ') + "\n";
    }
    return text;
}

std::vector<unsigned char> Parse(const std::string &text, uint32_t count, int *result,
                                 unsigned char fill = 0xEE)
{
    // The 0xEE fill marks every byte the parser did not store.
    std::vector<unsigned char> bytes(count * kSectorSize, fill);
    *result = ParseRunText(text.data(), static_cast<uint32_t>(text.size()), count, bytes.data());
    return bytes;
}

// Where pair i (0 to 15) of data line j of sector k stands in the text.
size_t PairPosition(uint32_t k, uint32_t j, uint32_t i)
{
    // Pairs 0 to 7 stand at columns 11 to 32 and pairs 8 to 15 at columns 37 to 58, after " - ";
    // pair 9, for example, is at column 40.
    const size_t column = i < 8 ? 11 + 3 * i : 37 + 3 * (i - 8);
    return k * kHexSectorTextLength + (j + 1) * kHexLineLength + column;
}

TEST(HexDumpFormat, OneSectorLayout)
{
    const std::string text = Format(std::vector<unsigned char>(kSectorSize, 0));
    ASSERT_EQ(text.size(), 2720u);
    EXPECT_EQ(text.substr(0, 80), "Sektor 1 von 1 Sektor(en):" + std::string(53, ' ') + "\n");
    EXPECT_EQ(text.substr(80, 80),
              "00000000:  00 00 00 00 00 00 00 00 - 00 00 00 00 00 00 00 00   ................\n");
    EXPECT_EQ(text.substr(32 * 80, 10), "000001F0: ");
    EXPECT_EQ(text.substr(33 * 80), std::string(79, ' ') + "\n");
}

TEST(HexDumpFormat, SixteenSectorLayout)
{
    const std::string text = Format(std::vector<unsigned char>(16 * kSectorSize, 0x41));
    ASSERT_EQ(text.size(), 43520u);
    EXPECT_EQ(text.substr(0, 27), "Sektor 1 von 16 Sektor(en):");
    // The second sector's first data line shows offset 512 = 0x200.
    EXPECT_EQ(text.substr(2720 + 80, 9), "00000200:");
    EXPECT_EQ(text.substr(15 * 2720, 80), "Sektor 16 von 16 Sektor(en):" + std::string(51, ' ') + "\n");
    // The last line of sector 16 has offset 15 * 512 + 31 * 16 = 8176 = 0x1FF0.
    EXPECT_EQ(text.substr(15 * 2720 + 32 * 80, 80),
              "00001FF0:  41 41 41 41 41 41 41 41 - 41 41 41 41 41 41 41 41   AAAAAAAAAAAAAAAA\n");
}

TEST(HexDumpFormat, CharacterColumnShowsOnlyPrintableBytes)
{
    std::vector<unsigned char> bytes(kSectorSize, 0);
    // The bytes sit on both sides of each printable bound (0x1F/0x20 and 0x7E/0x7F) and include
    // high bytes; 0x2E prints as '.', the same as the substitute.
    const unsigned char line[16] = {0x41, 0x00, 0x0A, 0x0D, 0x7F, 0x80, 0xE1, 0x20,
                                    0x7E, 0x1F, 0xFF, 0x30, 0x61, 0x2E, 0x09, 0x5A};
    std::memcpy(bytes.data(), line, 16);
    const std::string text = Format(bytes);
    EXPECT_EQ(text.substr(80, 80),
              "00000000:  41 00 0A 0D 7F 80 E1 20 - 7E 1F FF 30 61 2E 09 5A   A...... ~..0a..Z\n");
}

TEST(HexDumpFormat, MatchesThePrintfFormatsForRandomRuns)
{
    for (uint32_t count : {1u, 2u, 7u, 16u}) {
        // Each count uses its own seed, so every run length checks different bytes.
        const auto bytes = RandomBytes(count * kSectorSize, 1000 + count);
        EXPECT_EQ(Format(bytes), ReferenceText(bytes)) << count << " sectors";
    }
}

TEST(HexDumpFormat, EveryLineIsEightyCharactersWithOneLineEnd)
{
    // Every byte value, so that no value can put a line end or a NUL into the text.
    std::vector<unsigned char> bytes(16 * kSectorSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i);
    const std::string text = Format(bytes);
    for (size_t p = 0; p < text.size(); ++p) {
        // A line end must stand at exactly every position where p % 80 is 79 and nowhere else.
        ASSERT_EQ(text[p] == '\n', p % 80 == 79) << "position " << p;
        ASSERT_NE(text[p], '\0') << "position " << p;
    }
}

TEST(HexDumpFormat, HexLineAloneAndHeaderNumbersAreDecimal)
{
    char line[80];
    const unsigned char bytes[16] = {0xDE, 0xAD, 0xBE, 0xEF};
    // FormatHexLine returns 1 and writes 80 characters; an offset above 0x7FFFFFFF still prints as
    // eight full hex digits.
    EXPECT_EQ(FormatHexLine(line, bytes, 0xFEDCBA98u), 1);
    EXPECT_EQ(std::string(line, 80), ReferenceDataLine(bytes, 0xFEDCBA98u));

    const std::string text = Format(std::vector<unsigned char>(12 * kSectorSize, 0));
    // The header of sector 11 of 12, at 10 * 2720, must read "11 von 12", not hex.
    EXPECT_EQ(text.substr(10 * 2720, 80), ReferenceHeaderLine(11, 12));
}

// Each column position sees all 256 values, in runs of 1 and of 16 sectors.
TEST(HexDumpRoundTrip, EveryByteValueInEveryColumn)
{
    for (uint32_t count : {1u, 16u}) {
        // The value at line l, column c is base + l + c; for 1 sector, bases 0, 32, ..., 224 make
        // base + l run through 0 to 255, and for 16 sectors one pass of 512 lines does the same.
        const uint32_t lines = count * 32;
        for (uint32_t base = 0; base < 256; base += lines) {
            std::vector<unsigned char> bytes(count * kSectorSize);
            for (uint32_t line = 0; line < lines; ++line)
                for (uint32_t column = 0; column < 16; ++column)
                    bytes[line * 16 + column] = static_cast<unsigned char>(base + line + column);
            int result = 0;
            const auto parsed = Parse(Format(bytes), count, &result);
            ASSERT_EQ(result, 1);
            ASSERT_EQ(parsed, bytes) << count << " sectors, base " << base;
        }
    }
}

TEST(HexDumpParse, LowerCasePairsAreAccepted)
{
    std::string text = Format(std::vector<unsigned char>(kSectorSize, 0));
    // Lower-case and mixed-case digits parse like upper-case ones.
    text.replace(PairPosition(0, 0, 0), 2, "ff");
    text.replace(PairPosition(0, 0, 1), 2, "aB");
    text.replace(PairPosition(0, 31, 15), 2, "c3");
    int result = 0;
    const auto bytes = Parse(text, 1, &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xAB);
    EXPECT_EQ(bytes[511], 0xC3);
}

struct TextChange {
    const char *what;
    size_t position;      // in a run of two sectors
    std::string replacement;
};

TEST(HexDumpParse, ChangesOutsideThePairsAreIgnored)
{
    const auto bytes = RandomBytes(2 * kSectorSize, 7);
    const size_t line1 = 2720 + 80;  // first data line of the second sector
    // Offset column 0 to 7, colon and blanks from 8, blank 13 between pairs 0 and 1, blank 34
    // after pair 7, dash at 35, blanks 60 to 62, characters from 63 and the line end at 79 are all
    // outside the pair columns.
    const TextChange changes[] = {
        {"header line", 0, "Sektor 9 von 9 Sektor(en): hallo"},
        {"separator line", 2640, "irgendwas"},
        {"offset column", line1, "FFFFFFFF"},
        {"colon and blanks", line1 + 8, "xyz"},
        {"blank between pairs", line1 + 13, "#"},
        {"last blank of the first group", line1 + 34, "Q"},
        {"dash", line1 + 35, "+"},
        {"blanks before the characters", line1 + 60, "ZZZ"},
        {"character column", line1 + 63, "nicht die Bytes!"},
        {"line end", line1 + 79, "X"},
        {"last line end", 2 * 2720 - 1, " "},
    };
    for (const TextChange &change : changes) {
        std::string text = Format(bytes);
        // Replacing characters keeps the text length, so only content outside the pairs changes.
        text.replace(change.position, change.replacement.size(), change.replacement);
        int result = 0;
        EXPECT_EQ(Parse(text, 2, &result), bytes) << change.what;
        EXPECT_EQ(result, 1) << change.what;
    }
}

TEST(HexDumpParse, BadCharacterInAPairMakesTheTextInconsistent)
{
    const auto bytes = RandomBytes(2 * kSectorSize, 8);
    // Includes NUL, a line end and a high byte, as well as letters just beyond 'F' and 'f'.
    const char bad[] = {' ', '+', '-', 'G', 'g', 'x', '.', '\0', '\n', static_cast<char>(0x81)};
    for (uint32_t pair : {0u, 7u, 8u, 15u}) {
        for (size_t digit : {0u, 1u}) {
            for (char c : bad) {
                std::string text = Format(bytes);
                // A fresh text for each case with one digit changed, at pairs that end each group
                // of eight.
                text[PairPosition(1, 3, pair) + digit] = c;
                // Preset to 1 so that a parser that leaves result untouched fails the check.
                int result = 1;
                Parse(text, 2, &result);
                EXPECT_EQ(result, 0) << "pair " << pair << " digit " << digit << " char " << int(c);
            }
        }
    }
}

TEST(HexDumpParse, InsertedOrDeletedCharacterMakesTheTextInconsistent)
{
    const auto bytes = RandomBytes(2 * kSectorSize, 9);
    const std::string original = Format(bytes);
    // Including places where every pair would still stand at its column.
    for (size_t position : {size_t{0}, size_t{79}, size_t{80 + 70}, size_t{2640}, size_t{2720 + 11},
                            original.size() - 1, original.size()}) {
        std::string inserted = original;
        inserted.insert(position, 1, ' ');
        int result = 1;
        Parse(inserted, 2, &result);
        EXPECT_EQ(result, 0) << "insert at " << position;

        // Deleting is only possible inside the text; the position equal to the size is only used
        // for inserting.
        if (position < original.size()) {
            std::string deleted = original;
            deleted.erase(position, 1);
            result = 1;
            Parse(deleted, 2, &result);
            EXPECT_EQ(result, 0) << "delete at " << position;
        }
    }
}

TEST(HexDumpParse, WrongLengthStoresNothing)
{
    std::string text = Format(RandomBytes(kSectorSize, 10));
    // One character short: the length is refused before any byte is stored, so the whole 0xEE fill
    // remains.
    text.pop_back();
    int result = 1;
    const auto bytes = Parse(text, 1, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bytes, std::vector<unsigned char>(kSectorSize, 0xEE));
}

TEST(HexDumpParse, FailureKeepsTheBytesBeforeTheBadPair)
{
    const auto original = RandomBytes(2 * kSectorSize, 11);
    std::string text = Format(original);
    // Sector 2, data line 5, pair 9: bytes 512 + 80 + 9 on are not converted.
    text[PairPosition(1, 5, 9)] = 'Z';
    int result = 1;
    const auto bytes = Parse(text, 2, &result, 0xEE);
    ASSERT_EQ(result, 0);
    // 512 + 80 + 9 = 601 bytes are stored before the bad pair.
    const size_t stored = kSectorSize + 5 * 16 + 9;
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], i < stored ? original[i] : 0xEE) << "byte " << i;
}

TEST(HexDumpParse, LineParserReadsOnlyThePairColumns)
{
    // 60 characters on the heap: AddressSanitizer reports any read past column 59.
    std::vector<char> line(60, '?');
    for (size_t i = 0; i < 16; ++i) {
        // Pair i gets the digits hex(i) and hex(15 - i), so byte 0 is 0x0F, byte 10 is 0xA5 and
        // byte 15 is 0xF0; the low digits are lower case.
        const size_t column = i < 8 ? 11 + 3 * i : 37 + 3 * (i - 8);
        line[column] = "0123456789ABCDEF"[i];
        line[column + 1] = "fedcba9876543210"[i];
    }
    unsigned char bytes[16];
    // The last pair stands at columns 58 and 59, the end of the 60 characters.
    ASSERT_EQ(ParseHexLine(bytes, line.data()), 1);
    EXPECT_EQ(bytes[0], 0x0F);
    EXPECT_EQ(bytes[10], 0xA5);
    EXPECT_EQ(bytes[15], 0xF0);
}

// The places the typing rules rely on, found from the formatter itself: changing one byte
// changes its two digits and its character and nothing else, the first where
// HexDumpPairPosition says; every other position of the text belongs to no byte.
TEST(HexDumpPlaces, EachByteOwnsItsDigitsAndItsCharacter)
{
    // Two sectors, so positions are checked across the header and separator of the second sector
    // as well.
    const uint32_t count = 2;
    std::vector<unsigned char> bytes(count * kSectorSize, 0x00);
    const std::string zeros = Format(bytes);
    std::vector<bool> owned(zeros.size(), false);
    for (size_t b = 0; b < bytes.size(); ++b) {
        // 0x41 differs from 0x00 in both digits ("41" against "00") and in its character ('A'
        // against '.'), so exactly three positions change.
        bytes[b] = 0x41;
        const std::string changed = Format(bytes);
        bytes[b] = 0x00;
        std::vector<size_t> differing;
        for (size_t p = 0; p < zeros.size(); ++p)
            if (changed[p] != zeros[p])
                differing.push_back(p);
        ASSERT_EQ(differing.size(), 3u) << "byte " << b;
        // The first of the three changed positions is the high digit.
        EXPECT_EQ(HexDumpPairPosition(static_cast<uint32_t>(b)), differing[0]) << "byte " << b;
        const HexDumpCell expected[] = {HexDumpCell::HighDigit, HexDumpCell::LowDigit, HexDumpCell::Character};
        for (size_t i = 0; i < 3; ++i) {
            const HexDumpPlace place = HexDumpPlaceAt(static_cast<uint32_t>(differing[i]));
            EXPECT_EQ(place.cell, expected[i]) << "byte " << b << ", position " << differing[i];
            EXPECT_EQ(place.pairPosition, differing[0]) << "byte " << b;
            EXPECT_EQ(place.characterPosition, differing[2]) << "byte " << b;
            owned[differing[i]] = true;
        }
    }
    // Headers, offsets, blanks, dashes and line ends were changed by no byte and must map to None.
    for (size_t p = 0; p < zeros.size(); ++p) {
        if (!owned[p]) {
            EXPECT_EQ(HexDumpPlaceAt(static_cast<uint32_t>(p)).cell, HexDumpCell::None) << "position " << p;
        }
    }
}

TEST(HexDumpPlaces, ACharacterIsShownAsTheFormatterShowsIt)
{
    std::vector<unsigned char> bytes(kSectorSize);
    for (size_t b = 0; b < bytes.size(); ++b)
        bytes[b] = static_cast<unsigned char>(b);
    const std::string text = Format(bytes);
    for (size_t b = 0; b < 256; ++b) {
        // Byte b stands in data line b / 16, pair b % 16, of sector 1.
        const HexDumpPlace place = HexDumpPlaceAt(static_cast<uint32_t>(PairPosition(0, b / 16, b % 16)));
        // HexDumpCharacterOf must show each of the 256 values exactly as the formatter does.
        EXPECT_EQ(HexDumpCharacterOf(static_cast<unsigned char>(b)), text[place.characterPosition]) << b;
    }
}

TEST(HexDumpParse, IsHexPair)
{
    const struct {
        const char *pair;
        int hex;
    } cases[] = {
        {"00", 1}, {"9F", 1}, {"af", 1}, {"Aa", 1}, {"G0", 0}, {"0g", 0}, {" 1", 0},
        {"1 ", 0}, {"+1", 0}, {"-1", 0}, {"0x", 0}, {"::", 0}, {"/0", 0}, {"@A", 0}, {"`a", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsHexPair(c.pair), c.hex) << c.pair;
}

}  // namespace
