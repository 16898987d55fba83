// SPDX-License-Identifier: Apache-2.0
// The lines of the partition table view, from sector bytes alone.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <random>

#include "partition_names.h"
#include "view_lines.h"

namespace {

using Sector = std::array<unsigned char, 512>;

// The row an all-zero entry yields: boot 'n', type UNUSED, both CHS triples 0 0 0, then count 0
// and offset 0, padded to the 75 characters every entry row has.
const char *const kZeroRow = "  n   UNUSED      0    0    0        0    0    0              0           0";

// Writes the given bytes over table entry index, which starts at byte 446 + 16 * index, so index 2
// begins at byte 478; bytes past the end of the list keep their old values.
void PutEntry(Sector &sector, int index, std::initializer_list<unsigned char> bytes)
{
    std::copy(bytes.begin(), bytes.end(), sector.begin() + 446 + 16 * index);
}

// A zeroed sector still yields all eight lines: title, two heading lines, four entry rows and the
// signature line, which calls the missing 55AA invalid.
TEST(PartitionTableLines, ZeroSector)
{
    const Sector sector{};
    const auto lines = ComposePartitionTableLines(sector.data());
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].text, "Partitionstabelle:");
    EXPECT_EQ(lines[1].text, "                   Start-              Ende-");
    EXPECT_EQ(lines[2].text, " Strt  FSTyp   Zyl. Kopf Sektor   Zyl. Kopf Sektor   Anz. Sekt.      Offset");
    for (int row = 3; row < 7; ++row)
        EXPECT_EQ(lines[row].text, kZeroRow);
    EXPECT_EQ(lines[7].text, " MBR-Kennung (55AA Hex) ungültig!");
}

// Only the title is indented and underlined; rows lie 15 apart, with larger gaps after the
// headings (85 to 110) and before the signature line (155 to 195).
TEST(PartitionTableLines, PlacementOfEveryLine)
{
    const Sector sector{};
    const auto lines = ComposePartitionTableLines(sector.data());
    const struct {
        int x, depth;
        bool underlined;
    } expected[8] = {{220, 40, true},   {0, 70, false},  {0, 85, false},  {0, 110, false},
                     {0, 125, false},   {0, 140, false}, {0, 155, false}, {0, 195, false}};
    ASSERT_EQ(lines.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[i].x, expected[i].x) << "line " << i;
        EXPECT_EQ(lines[i].depth, expected[i].depth) << "line " << i;
        EXPECT_EQ(lines[i].underlined, expected[i].underlined) << "line " << i;
    }
}

TEST(PartitionTableLines, EntriesInOrderWithCountBeforeOffset)
{
    Sector sector{};
    // Entry 0 traced: 0x80 gives 'j', head 1, bytes 01 00 give cylinder 0 sector 1, type 06 is
    // BIGDOS, end head 0xFE is 254, bytes 3F 7F give cylinder 127 sector 63, offset 3F 00 00 00 is
    // 63, and count C1 1F 1F 00 is 2039745, printed before the offset.
    PutEntry(sector, 0, {0x80, 0x01, 0x01, 0x00, 0x06, 0xFE, 0x3F, 0x7F, 0x3F, 0x00, 0x00, 0x00, 0xC1, 0x1F, 0x1F, 0x00});
    // Entry 2: bytes C1 FF unpack to cylinder 1023 sector 1, type 0x0F is UNKNWN, and offset FF FF
    // FF FF prints as 4294967295, unsigned.
    PutEntry(sector, 2, {0x00, 0x00, 0xC1, 0xFF, 0x0F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00});
    // Entry 3: boot 0x81 gives '?', count 00 00 00 80 prints as 2147483648 with no sign, and the
    // shorter name IFS is right-aligned in the six-column type field.
    PutEntry(sector, 3, {0x81, 0x10, 0x00, 0x00, 0x07, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80});
    sector[510] = 0x55;
    sector[511] = 0xAA;
    const auto lines = ComposePartitionTableLines(sector.data());
    EXPECT_EQ(lines[3].text, "  j   BIGDOS      0    1    1      127  254   63        2039745          63");
    EXPECT_EQ(lines[4].text, kZeroRow);
    EXPECT_EQ(lines[5].text, "  n   UNKNWN   1023    0    1     1023  254   63              1  4294967295");
    EXPECT_EQ(lines[6].text, "  ?      IFS      0   16    0        0   32    0     2147483648           1");
    EXPECT_EQ(lines[7].text, " MBR-Kennung (55AA Hex) gültig!");
}

// Only 0x55 at byte 510 followed by 0xAA at byte 511 counts as valid; the swapped pair fails as
// well.
TEST(PartitionTableLines, SignatureMustBe55ThenAA)
{
    const struct {
        unsigned char b510, b511;
        const char *line;
    } cases[] = {
        {0x55, 0xAA, " MBR-Kennung (55AA Hex) gültig!"},
        {0xAA, 0x55, " MBR-Kennung (55AA Hex) ungültig!"},
        {0x55, 0x00, " MBR-Kennung (55AA Hex) ungültig!"},
        {0x00, 0xAA, " MBR-Kennung (55AA Hex) ungültig!"},
    };
    for (const auto &c : cases) {
        Sector sector{};
        sector[510] = c.b510;
        sector[511] = c.b511;
        EXPECT_EQ(ComposePartitionTableLines(sector.data())[7].text, c.line);
    }
}

// The sector is the low six bits of the packed value's low byte; the cylinder is the high byte
// plus the low byte's top two bits as bits 8 and 9, so 0x0140 gives 256 + 1 = 257 and sector 0.
// Starting from 99s proves every field is written.
TEST(PartitionTableLines, UnpackCylinderSector)
{
    const struct {
        uint8_t head;
        uint16_t packed;  // as read little-endian from the two bytes
        uint32_t cylinder, sector;
    } cases[] = {
        {0, 0xFFFF, 1023, 63},  // bytes FF FF
        {254, 0x7F3F, 127, 63}, // bytes 3F 7F
        {1, 0x0001, 0, 1},
        {0, 0x00C0, 768, 0},    // top bits of the low byte are cylinder bits 8 and 9
        {255, 0x0140, 257, 0},
        {7, 0x0000, 0, 0},      // sector 0 is not adjusted
    };
    for (const auto &c : cases) {
        ChsAddress chs{99, 99, 99};
        EXPECT_EQ(UnpackCylinderSector(c.head, c.packed, &chs), &chs);
        EXPECT_EQ(chs.cylinder, c.cylinder) << std::hex << c.packed;
        EXPECT_EQ(chs.head, c.head);
        EXPECT_EQ(chs.sector, c.sector) << std::hex << c.packed;
    }
}

// All 256 codes are checked: exactly the 22 in the map have names, and every other code gives
// UNKNWN.
TEST(PartitionTableLines, TypeNamesForEveryCode)
{
    std::map<int, const char *> named = {
        {0x00, "UNUSED"}, {0x01, "DOS12"},  {0x02, "XENIX"},  {0x03, "XENIX"},  {0x04, "DOS16"},
        {0x05, "EXTEND"}, {0x06, "BIGDOS"}, {0x07, "IFS"},    {0x08, "SEVRAL"}, {0x09, "AIX"},
        {0x0A, "BOTMGR"}, {0x11, "DOSSLP"}, {0x14, "DOSSLP"}, {0x16, "DOSSLP"}, {0x17, "DOSSLP"},
        {0x64, "NOVELL"}, {0x65, "NOVELL"}, {0x66, "NOVELL"}, {0x67, "NOVELL"}, {0x68, "NOVELL"},
        {0x69, "NOVELL"}, {0xD8, "CPM"},
    };
    ASSERT_EQ(named.size(), 22u);
    for (int code = 0; code < 256; ++code) {
        const auto found = named.find(code);
        EXPECT_STREQ(PartitionTypeName(static_cast<uint8_t>(code)),
                     found == named.end() ? "UNKNWN" : found->second)
            << "type 0x" << std::hex << code;
    }
}

TEST(PartitionTableLines, BootIndicatorCharacters)
{
    // Only 0x00 reads 'n' and only 0x80 reads 'j'; every other value reads '?'.
    for (int value = 0; value < 256; ++value) {
        const char expected = value == 0x00 ? 'n' : value == 0x80 ? 'j' : '?';
        EXPECT_EQ(BootIndicatorCharacter(static_cast<uint8_t>(value)), expected) << value;
    }
    Sector sector{};
    // Entries given only a boot byte keep type 0, so their rows read UNUSED next to '?'.
    PutEntry(sector, 1, {0x01});
    PutEntry(sector, 2, {0x81});
    // Type 0x0F is not in the name table, so this row reads UNKNWN, not EXTEND.
    PutEntry(sector, 3, {0x80, 0, 0, 0, 0x0F});
    const auto lines = ComposePartitionTableLines(sector.data());
    EXPECT_EQ(lines[4].text.substr(0, 13), "  ?   UNUSED ");
    EXPECT_EQ(lines[5].text.substr(0, 13), "  ?   UNUSED ");
    EXPECT_EQ(lines[6].text.substr(0, 13), "  j   UNKNWN ");
}

TEST(PartitionTableLines, EveryRowIsSeventyFiveCharactersForAnySector)
{
    // A fixed seed keeps the 2000 random sectors identical on every run; whatever the field
    // values, even ten-digit counts and offsets, entry rows must stay 75 characters with no
    // embedded NUL.
    std::mt19937 random(20240229);
    for (int round = 0; round < 2000; ++round) {
        Sector sector;
        for (auto &b : sector)
            b = static_cast<unsigned char>(random());
        const auto lines = ComposePartitionTableLines(sector.data());
        for (int row = 3; row < 7; ++row) {
            ASSERT_EQ(lines[row].text.size(), 75u) << lines[row].text;
            ASSERT_EQ(lines[row].text.find('\0'), std::string::npos);
        }
    }
}

}  // namespace
