// SPDX-License-Identifier: Apache-2.0
// The GPT view and the extended boot sector view on what the real tools wrote: the
// FAT32 fields minfo reports, exFAT's and NTFS's own fields, a GPT whose CRCs turn bad
// when a byte changes. Every field line keeps the boot sector view's colon column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "disk_images.h"
#include "gpt_images.h"
#include "structure_images.h"
#include "structure_view_lines.h"

namespace {

using Lines = std::vector<std::string>;

// Turns the view's lines into their texts and checks each one along the way. Every line after the
// first must not be underlined and must have a greater depth than the line before it. A line fails
// the colon check only if all of these hold: it is longer than 52 characters, starts with a space,
// has a colon before index 50, and lacks ":  " at index 49. Lines built by Field always pass.
Lines Texts(const std::vector<ViewLine> &lines)
{
    Lines texts;
    for (size_t i = 0; i < lines.size(); ++i) {
        texts.push_back(lines[i].text);
        if (i > 0) {
            EXPECT_FALSE(lines[i].underlined);
            EXPECT_GT(lines[i].depth, lines[i - 1].depth) << lines[i].text;
        }
        // A field line's colon stands in character 50, as in the boot sector view.
        if (lines[i].text.size() > 52 && lines[i].text.compare(49, 3, ":  ") != 0 && lines[i].text[0] == ' ' &&
            lines[i].text.find(':') != std::string::npos && lines[i].text.find(':') < 50)
            ADD_FAILURE() << "colon out of place: " << lines[i].text;
    }
    return texts;
}

// Pads the label on the left so its colon lands at index 49. For example, "Dateisystem" has 11
// characters and gets 38 spaces. A label must therefore be at most 49 characters long.
std::string Field(const char *label, const std::string &value)
{
    return std::string(49 - std::string(label).size(), ' ') + label + ":  " + value;
}

// Compares whole lines exactly, so a value has to match the view's formatting character for
// character.
bool Has(const Lines &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Returns the first capture group of the first match. When minfo printed nothing matching, the
// returned text names the pattern instead, and that text can never equal a field value, so the Has
// check that uses it fails.
std::string MinfoField(const std::string &minfo, const std::string &pattern)
{
    std::smatch m;
    return std::regex_search(minfo, m, std::regex(pattern)) ? m[1].str() : "minfo said nothing of " + pattern;
}

// Each test gets its own temporary folder in dir_, and the folder is removed when the test ends.
// Tests skip themselves when structimg::MissingTool names a tool that is not installed.
class StructureViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = structimg::MissingTool(); !missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }

    // Reads whole 512-byte sectors. For example, Sectors(image, 2048, 1) reads bytes 1048576 to
    // 1049087, which is the same offset handed to minfo as @@1048576.
    std::vector<unsigned char> Sectors(const std::string &image, uint64_t first, uint64_t count)
    {
        return testimg::ReadFileBytes(image, first * 512, count * 512);
    }

    testimg::TempDir dir_;
};

TEST_F(StructureViews, Fat32ShowsWhatMinfoReports)
{
    const std::string image = dir_.file("gpt.img");
    // An empty string means the disk was made; any other text is shown as the reason for the
    // failure.
    ASSERT_EQ(structimg::MakeGptDisk(image), "");
    // The @@1048576 suffix makes minfo read the volume at byte offset 1 MiB, which is sector 2048,
    // the sector the view is given on the next line.
    const std::string minfo = structimg::ToolOutput("minfo -i " + testimg::ShellQuoted(image) + "@@1048576 ::");
    const Lines lines = Texts(ComposeExtendedBootSectorLines(Sectors(image, 2048, 1).data()));
    EXPECT_TRUE(Has(lines, Field("Dateisystem", "FAT32")));
    EXPECT_TRUE(Has(lines, Field("Anzahl Sektoren (32 Bit)", MinfoField(minfo, R"(big size: (\d+) sectors)"))));
    EXPECT_TRUE(Has(lines, Field("Anzahl Sektoren (16 Bit)", MinfoField(minfo, R"(small size: (\d+) sectors)"))));
    EXPECT_TRUE(Has(lines, Field("versteckte Sektoren (32 Bit)", MinfoField(minfo, R"(hidden sectors: (\d+))"))));
    EXPECT_TRUE(Has(lines, Field("Sektoren pro FAT (32 Bit)", MinfoField(minfo, R"(Big fatlen=(\d+))"))));
    EXPECT_TRUE(Has(lines, Field("Cluster des Hauptverzeichnisses", MinfoField(minfo, R"(rootCluster=(\d+))"))));
    EXPECT_TRUE(Has(lines, Field("Sektor der FSInfo", MinfoField(minfo, R"(infoSector location=(\d+))"))));
    EXPECT_TRUE(Has(lines, Field("Sektor der Bootsektor-Sicherung", MinfoField(minfo, R"(backup boot sector=(\d+))"))));
    // minfo prints the serial as 8 hex digits, and the view splits it into two groups of four, so
    // "1234ABCD" is expected as "1234-ABCD".
    const std::string serial = MinfoField(minfo, R"(serial number: ([0-9A-F]{8}))");
    EXPECT_TRUE(Has(lines, Field("Seriennummer", serial.substr(0, 4) + "-" + serial.substr(4))));
    // The capture takes exactly 11 characters between the quotes, trailing padding included,
    // because the view shows the label's full width.
    EXPECT_TRUE(Has(lines, Field("Datentr\x84gername", MinfoField(minfo, R"(disk label="(.{11})\")"))));
    EXPECT_EQ(lines.back(), " Bootsektorkennung (55AA Hex) g\x81ltig!");
}

TEST_F(StructureViews, ExfatAndNtfsShowTheirOwnFields)
{
    const std::string image = dir_.file("gpt.img");
    ASSERT_EQ(structimg::MakeGptDisk(image), "");
    // The exFAT volume starts at sector 137216 and is 65536 sectors long. The view's first FAT
    // sector must equal the tool's "FAT 1" landmark.
    const std::map<std::string, uint64_t> exfat = structimg::ToolVolumeLandmarks(image, 137216, 65536);
    const Lines exfatLines = Texts(ComposeExtendedBootSectorLines(Sectors(image, 137216, 1).data()));
    EXPECT_TRUE(Has(exfatLines, Field("Dateisystem", "exFAT")));
    EXPECT_TRUE(Has(exfatLines, Field("erster Sektor der FAT", std::to_string(exfat.at("FAT 1")))));
    EXPECT_TRUE(Has(exfatLines, Field("Anzahl Sektoren (64 Bit)", "65536")));
    const std::map<std::string, uint64_t> ntfs = structimg::ToolVolumeLandmarks(image, 202752, 65536);
    const Lines ntfsLines = Texts(ComposeExtendedBootSectorLines(Sectors(image, 202752, 1).data()));
    EXPECT_TRUE(Has(ntfsLines, Field("Dateisystem", "NTFS")));
    // The view counts the MFT in clusters, so the tool's MFT landmark divided by 8 must equal the
    // cluster number shown.
    EXPECT_TRUE(Has(ntfsLines, Field("Cluster der MFT", std::to_string(ntfs.at("MFT") / 8))));
    EXPECT_TRUE(Has(ntfsLines, Field("Anzahl Sektoren (64 Bit)", "65535")));
    // The NTFS hidden sector count equals the partition's absolute start sector.
    EXPECT_TRUE(Has(ntfsLines, Field("versteckte Sektoren (32 Bit)", "202752")));
    // The MBR is no boot sector of any kind.
    const Lines mbrLines = Texts(ComposeExtendedBootSectorLines(Sectors(image, 0, 1).data()));
    EXPECT_TRUE(Has(mbrLines, Field("Dateisystem", "unbekannt")));
}

TEST_F(StructureViews, GptViewChecksBothCrcsAndListsTheEntries)
{
    const std::string image = dir_.file("gpt.img");
    // An 8 MiB file has 16384 sectors, so the backup header sits at LBA 16383, as checked below.
    // Partition 1 is a 1 MiB EFI System partition named Boot at sector 2048, and partition 2 fills
    // the rest as a Linux filesystem.
    ASSERT_EQ(testimg::RunTool("truncate -s 8M " + image + " && sgdisk -o -n 1:2048:+1M -t 1:ef00 -c 1:Boot -n 2:0:0 "
                               "-t 2:8300 " + image),
              0);
    const std::string sgdisk = structimg::ToolOutput("sgdisk -p " + image);
    std::smatch guid;
    // The disk GUID that sgdisk reports is the value the view must show.
    ASSERT_TRUE(std::regex_search(sgdisk, guid, std::regex(R"(Disk identifier \(GUID\): (\S+))")));
    // A run of 16 sectors from LBA 1 holds the header and 60 of its 128 entries: the
    // array's CRC cannot be checked from it; 33 sectors hold all.
    for (const uint64_t run : {16, 33}) {
        // The buffer starts at LBA 1, so the header is at byte 0 and the first entry at byte 512.
        std::vector<unsigned char> bytes = Sectors(image, 1, run);
        const Lines lines = Texts(ComposeGptLines(bytes.data(), bytes.size()));
        EXPECT_EQ(lines[0], "GPT-Kopf:");
        EXPECT_TRUE(Has(lines, Field("Signatur", "EFI PART (g\x81ltig)")));
        EXPECT_TRUE(Has(lines, Field("Datentr\x84ger-GUID", guid[1].str())));
        EXPECT_TRUE(Has(lines, Field("LBA des anderen Kopfes", "16383")));
        // Finds the line that carries the entry array's CRC verdict.
        const std::string crcLine = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
            return l.find("Eintr\x84ge-CRC32:") != std::string::npos;
        })[0];
        // With 16 sectors, the view must say the array is not in the buffer. With 33 sectors, the
        // whole array is present and its CRC must be valid.
        EXPECT_NE(crcLine.find(run == 16 ? "(nicht im Puffer)" : "(g\x81ltig)"), std::string::npos) << crcLine;
        // Counting back from the end: the line at size-4 names partition 1, the line at size-3
        // holds its type GUID starting at column 7, and the line at size-2 names partition 2's
        // type. The final line is not checked.
        EXPECT_NE(lines[lines.size() - 4].find("EFI System \"Boot\""), std::string::npos);
        EXPECT_EQ(lines[lines.size() - 3].find("C12A7328-F81F-11D2-BA4B-00A0C93EC93B"), 7u);
        EXPECT_NE(lines[lines.size() - 2].find("Linux filesystem"), std::string::npos);
        // A byte changed in the header, then in an entry: the CRC that covers it turns bad.
        bytes[56] ^= 1;
        EXPECT_TRUE(Has(Texts(ComposeGptLines(bytes.data(), bytes.size())), Field("Kopf-CRC32", [&] {
            char crc[16];
            std::snprintf(crc, sizeof crc, "%02X%02X%02X%02X", bytes[19], bytes[18], bytes[17], bytes[16]);
            return std::string(crc) + " (ung\x81ltig)";
        }())));
        // The header byte is restored first so that only the entry array is damaged. Byte 512+40
        // lies inside the first entry. With 16 sectors the array CRC is not checked, so no line
        // reads "(ungültig)". With 33 sectors exactly one line does: the entries CRC.
        bytes[56] ^= 1;
        bytes[512 + 40] ^= 1;
        const Lines changed = Texts(ComposeGptLines(bytes.data(), bytes.size()));
        EXPECT_EQ(std::count_if(changed.begin(), changed.end(),
                                [](const std::string &l) { return l.find("(ung\x81ltig)") != std::string::npos; }),
                  run == 16 ? 0 : 1);
    }
}

// Every header field other than the signature is 0xFF, so the claimed entry array lies beyond the
// one sector given. The view must say so rather than read past the buffer. The same bytes must
// also yield an unknown file system in the boot sector view.
TEST_F(StructureViews, AnyBytesGiveTheLinesWithoutReadingPastTheRun)
{
    // A header that claims a huge array right behind it, in a run of one sector.
    std::vector<unsigned char> sector(512, 0xFF);
    std::memcpy(sector.data(), "EFI PART", 8);
    const Lines lines = Texts(ComposeGptLines(sector.data(), sector.size()));
    EXPECT_EQ(lines.back(), " Die Partitionseintr\x84ge liegen nicht im Puffer.");
    EXPECT_EQ(Texts(ComposeExtendedBootSectorLines(sector.data()))[1], Field("Dateisystem", "unbekannt"));
}

}  // namespace
