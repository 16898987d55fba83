// SPDX-License-Identifier: Apache-2.0
// The lines of the boot sector view, from sector bytes alone.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "view_lines.h"

namespace {

using Sector = std::array<unsigned char, 512>;

// Writes little-endian, low byte first: 512 becomes 00 02 at offset and offset + 1.
void Put16(Sector &s, int offset, uint16_t value)
{
    s[offset] = static_cast<unsigned char>(value);
    s[offset + 1] = static_cast<unsigned char>(value >> 8);
}

std::string Label(const char *label, const std::string &value)
{
    // Right-aligned labels: the colon in character 50, the value from character 53.
    const std::string text = std::string(label) + ":  ";
    // 49 - strlen(label) blanks push the colon to index 49; for "Anzahl FAT's", 12 characters,
    // that is 37 blanks, and the value starts at index 52 after ":  ".
    return std::string(49 - std::strlen(label), ' ') + text + value;
}

TEST(BootSectorLines, ZeroSector)
{
    // In an all-zero sector every number reads 0, the OEM name shows as eight blanks and the 55AA
    // check fails.
    const Sector sector{};
    const auto lines = ComposeBootSectorLines(sector.data());
    const std::vector<std::string> expected = {
        "Bootsektor der logischen Partition:",
        "                                Betriebssystem ID:          ",
        "                                 Bytes pro Sektor:  0",
        "                             Sektoren pro Cluster:  0",
        "                             reservierte Sektoren:  0",
        "                                     Anzahl FAT's:  0",
        "     maximale Anzahl Einträge im Hauptverzeichnis:  0",
        "                     Anzahl Sektoren in Partition:  0",
        "                                 Media Descriptor:  00 (Hex)",
        "                                 Sektoren pro FAT:  0",
        "                                Sektoren pro Spur:  0",
        "                                     Anzahl Köpfe:  0",
        "                              versteckte Sektoren:  0",
        " Bootsektorkennung (55AA Hex) ungültig!",
    };
    // Sizes are asserted first so the loop never indexes past the shorter vector.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, expected[i]) << "line " << i;
}

TEST(BootSectorLines, PlacementOfEveryLine)
{
    const Sector sector{};
    const auto lines = ComposeBootSectorLines(sector.data());
    // One title line, twelve field lines and the signature line.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0].x, 150);
    EXPECT_EQ(lines[0].depth, 40);
    EXPECT_TRUE(lines[0].underlined);
    for (size_t i = 1; i <= 12; ++i) {
        EXPECT_EQ(lines[i].x, 0);
        EXPECT_EQ(lines[i].depth, 70 + 15 * static_cast<int>(i - 1));
        EXPECT_FALSE(lines[i].underlined);
        // Character 50, counted from 1; "ä" and "ö" are one character in code page 437.
        EXPECT_EQ(lines[i].text.substr(49, 3), ":  ") << lines[i].text;
    }
    EXPECT_EQ(lines[13].x, 0);
    EXPECT_EQ(lines[13].depth, 275);
    EXPECT_FALSE(lines[13].underlined);
}

TEST(BootSectorLines, FieldsOfAFat16BootSector)
{
    Sector s{};
    // Three jump bytes, then the eight OEM name bytes at offsets 3 to 10.
    const unsigned char start[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.', '0'};
    std::memcpy(s.data(), start, sizeof start);
    Put16(s, 11, 512);
    s[13] = 4;
    Put16(s, 14, 1);
    s[16] = 2;
    Put16(s, 17, 512);
    Put16(s, 19, 0);      // more than 65535 sectors: the 16-bit count is 0
    s[21] = 0xF8;
    Put16(s, 22, 251);
    Put16(s, 24, 63);
    Put16(s, 26, 255);
    // Only the low 16 bits, 0x003F, are shown, so the expected value is 63 rather than 65599.
    const unsigned char hidden[] = {0x3F, 0x00, 0x01, 0x00};  // 65599 as 32 bits
    std::memcpy(s.data() + 28, hidden, 4);
    // With bytes 55 AA at offsets 510 and 511, the last line reads "gültig!" instead of
    // "ungültig!".
    s[510] = 0x55;
    s[511] = 0xAA;

    const auto lines = ComposeBootSectorLines(s.data());
    const std::vector<std::string> expected = {
        "Bootsektor der logischen Partition:",
        Label("Betriebssystem ID", "MSDOS5.0"),
        Label("Bytes pro Sektor", "512"),
        Label("Sektoren pro Cluster", "4"),
        Label("reservierte Sektoren", "1"),
        Label("Anzahl FAT's", "2"),
        Label("maximale Anzahl Einträge im Hauptverzeichnis", "512"),
        Label("Anzahl Sektoren in Partition", "0"),
        Label("Media Descriptor", "F8 (Hex)"),
        Label("Sektoren pro FAT", "251"),
        Label("Sektoren pro Spur", "63"),
        Label("Anzahl Köpfe", "255"),
        Label("versteckte Sektoren", "63"),
        " Bootsektorkennung (55AA Hex) gültig!",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, expected[i]) << "line " << i;
}

TEST(BootSectorLines, OemName)
{
    // The nine bytes at offsets 3 to 11 are right-aligned into eight places and stop at the first
    // NUL: "ABC" gets five leading blanks, a leading NUL gives eight blanks, and the byte at
    // offset 11 never appears.
    const struct {
        const char *what;
        std::array<unsigned char, 9> bytes;  // offsets 3 to 11
        std::string shown;
    } cases[] = {
        {"three letters and a NUL", {'A', 'B', 'C', 0, 'X', 'Y', 'Z', 'W', 'V'}, "     ABC"},
        {"eight letters, ninth never shown", {'M', 'K', 'F', 'S', '.', 'F', 'A', 'T', 'Q'}, "MKFS.FAT"},
        {"code page 437 letters unchanged", {0x81, 0x94, 0xE1, 0, 0, 0, 0, 0, 0}, "     \x81\x94\xE1"},
        {"NUL first", {0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, "        "},
    };
    for (const auto &c : cases) {
        Sector s{};
        // Each case starts from a zero sector, so no bytes from an earlier case remain.
        std::copy(c.bytes.begin(), c.bytes.end(), s.begin() + 3);
        EXPECT_EQ(ComposeBootSectorLines(s.data())[1].text, Label("Betriebssystem ID", c.shown)) << c.what;
    }
}

TEST(BootSectorLines, SixteenBitFieldsAreLittleEndianAndWhole)
{
    Sector s{};
    // 0xFFFF shows as 65535, so the field is read unsigned.
    Put16(s, 11, 0xFFFF);
    // Shown as 4660 = 0x1234, which proves the low byte comes first.
    Put16(s, 17, 0x1234);
    s[21] = 0x0A;
    Put16(s, 28, 0xFFFF);
    s[30] = 0x7F;  // the high half of a 32-bit hidden count is never read
    const auto lines = ComposeBootSectorLines(s.data());
    EXPECT_EQ(lines[2].text, Label("Bytes pro Sektor", "65535"));
    EXPECT_EQ(lines[6].text, Label("maximale Anzahl Einträge im Hauptverzeichnis", "4660"));
    EXPECT_EQ(lines[8].text, Label("Media Descriptor", "0A (Hex)"));
    EXPECT_EQ(lines[12].text, Label("versteckte Sektoren", "65535"));
}

}  // namespace
