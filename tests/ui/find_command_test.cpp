// SPDX-License-Identifier: Apache-2.0
// `tarvin --find` from the real binary on an image made here: its hits agree with what
// grep finds in the same file, on the disk and on a drive, both ways and cut short, and
// every input it cannot search with ends with status 2 and one line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "text_lines.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

constexpr uint64_t kSector = 512;
constexpr uint64_t kDriveCStart = 63;
constexpr uint64_t kFourMiB = uint64_t(4) << 20;

Bytes Utf16(const std::string &ascii)
{
    Bytes bytes;
    for (char c : ascii) {
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(0);
    }
    return bytes;
}

class FindCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        testimg::MakeStandardDisk(image_);
        struct stat st {};
        ASSERT_EQ(::stat(image_.c_str(), &st), 0);
        size_ = uint64_t(st.st_size);
        const Bytes needle = {'T', 'a', 'r', 'v', 'i', 'n', 'N', 'e', 'e', 'd', 'l', 'e'};
        Place(1000 * kSector - 5, needle);           // across a sector boundary
        Place(kFourMiB - 3, needle);                 // across the search's 4 MiB blocks
        Place(size_ - needle.size() - 4, needle);    // in the last sector
        Place(20000 * kSector + 7, Utf16("Wide!"));  // odd offset: code units across bytes
        Place(30000 * kSector + 100, {0xC0, 0xFF, 0xEE, 0x42, 0xBA, 0xBE});
        Place(40000 * kSector + 3, {'G', 'R', 0x9A, 'N', 'S', 'P', 'A', 'N'});        // GRÜNSPAN
        Place(50000 * kSector + 509, {'g', 'r', 0x81, 'n', 's', 'p', 'a', 'n'});      // grünspan
        Place(60000 * kSector + 510, {'Z', 'Z', 'Z', 'Z', 'Z'});                      // ZZ four times over
    }

    void Place(uint64_t offset, const Bytes &bytes) { testimg::WriteFileBytes(image_, offset, bytes); }

    CapturedRun Find(const std::string &arguments)
    {
        return RunCaptured("XDG_STATE_HOME='" + dir_.path() + "' '" + std::string(TARVIN_BINARY) + "' --find " +
                               arguments,
                           dir_.path());
    }

    // grep's byte offsets of a Perl pattern in the image, as "DEVICE SECTOR OFFSET" lines
    // of the device that starts at `firstSector` and has `sectors` sectors.
    Lines Grep(const std::string &perlPattern, const std::string &device = "1:", uint64_t firstSector = 0,
               uint64_t sectors = UINT64_MAX)
    {
        const CapturedRun grep =
            RunCaptured("{ LC_ALL=C grep -obUaP '" + perlPattern + "' '" + image_ + "' | cut -d: -f1; }", dir_.path());
        EXPECT_EQ(grep.err, "");
        Lines hits;
        for (const std::string &offsetText : SplitLines(grep.out)) {
            const uint64_t offset = std::stoull(offsetText);
            const uint64_t start = firstSector * kSector;
            if (offset < start || (offset - start) / kSector >= sectors)
                continue;
            hits.push_back(device + " " + std::to_string((offset - start) / kSector) + " " +
                           std::to_string((offset - start) % kSector));
        }
        return hits;
    }

    testimg::TempDir dir_;
    std::string image_ = dir_.file("disk.img");
    uint64_t size_ = 0;
};

TEST_F(FindCommand, PrintsWhatGrepFindsOnTheDisk)
{
    struct Case {
        const char *arguments;  // before the image
        const char *grep;
        size_t hits;
    };
    const Case cases[] = {
        {"TarvinNeedle", "TarvinNeedle", 3},
        {"Wide! --utf16", "W\\x00i\\x00d\\x00e\\x00!\\x00", 1},
        {"'C0 FF EE ?? BA BE' --hex", "(?s)\\xc0\\xff\\xee.\\xba\\xbe", 1},
        {"gr\xC3\xBCnspan --ignore-case", "(?i)gr[\\x81\\x9a]nspan", 2},
        {"ZZ", "Z(?=Z)", 4},
        {"'55 AA' --hex", "\\x55\\xaa", 4},  // the boot sectors' signatures
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const CapturedRun run = Find(std::string(c.arguments) + " '" + image_ + "'");
        const Lines expected = Grep(c.grep);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress line where standard error is a file";
        EXPECT_EQ(expected.size(), c.hits);
        EXPECT_EQ(SplitLines(run.out), expected);
    }
}

TEST_F(FindCommand, CountsSectorsFromTheDrivesStart)
{
    const CapturedRun run = Find("TarvinNeedle --in c: '" + image_ + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const Lines expected = Grep("TarvinNeedle", "C:", kDriveCStart, 64197);
    EXPECT_EQ(expected.size(), 2u) << "the one in the disk's last sector lies outside C:";
    EXPECT_EQ(SplitLines(run.out), expected);
}

TEST_F(FindCommand, GoesBackwardFromASectorAndStopsAfterMax)
{
    Lines all = Grep("TarvinNeedle");
    ASSERT_EQ(all.size(), 3u);
    const Lines reversed(all.rbegin(), all.rend());

    CapturedRun run = Find("TarvinNeedle --backward '" + image_ + "'");
    EXPECT_EQ(SplitLines(run.out), reversed);
    run = Find("TarvinNeedle --backward --max 2 '" + image_ + "'");
    EXPECT_EQ(SplitLines(run.out), Lines(reversed.begin(), reversed.begin() + 2));
    // The needle across the 4 MiB mark starts in sector 8191.
    run = Find("TarvinNeedle --backward --from 8191 '" + image_ + "'");
    EXPECT_EQ(SplitLines(run.out), Lines(reversed.begin() + 1, reversed.end()));
    run = Find("TarvinNeedle --backward --from 8190 '" + image_ + "'");
    EXPECT_EQ(SplitLines(run.out), Lines{all.front()});
    run = Find("TarvinNeedle --from 8192 '" + image_ + "'");
    EXPECT_EQ(SplitLines(run.out), Lines{all.back()});
    run = Find("TarvinNeedle --max 1 '" + image_ + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(SplitLines(run.out), Lines{all.front()});
}

TEST_F(FindCommand, NothingFoundExitsWithOne)
{
    const CapturedRun run = Find("NoSuchNeedleAnywhere '" + image_ + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(FindCommand, RefusesWhatItCannotSearchWithOneLine)
{
    const std::string disk = " '" + image_ + "'";
    const std::string refused[] = {
        "''" + disk,                     // empty
        "ABC --hex" + disk,              // odd hex digits
        "XY --hex" + disk,               // not hex
        "'?\? ?\?' --hex" + disk,        // only wildcards
        "'\xE2\x82\xAC'" + disk,         // the euro sign has no code page 437 form
        "x --in Q:" + disk,              // no such drive
        "x --in 7:" + disk,              // no such disk
        "x --in banana" + disk,          // not a device
        "x",                             // no DISK
        "x --hex --utf16" + disk,
        "x --from abc" + disk,
        "x --from 99999999" + disk,      // past the end
        "x --max abc" + disk,
        "x --max 0" + disk,
        "x '" + dir_.file("missing.img") + "'",
        "x --list" + disk,
    };
    for (const std::string &arguments : refused) {
        SCOPED_TRACE(arguments);
        const CapturedRun run = Find(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const Lines said = SplitLines(run.err);
        ASSERT_EQ(said.size(), 1u) << run.err;
        EXPECT_EQ(said[0].rfind("tarvin: ", 0), 0u);
        EXPECT_TRUE(std::all_of(said[0].begin(), said[0].end(), [](char c) { return c >= ' ' && c <= '~'; }))
            << "plain ASCII";
    }
}

TEST_F(FindCommand, ItsOptionsNeedFind)
{
    const CapturedRun run = RunCaptured("'" + std::string(TARVIN_BINARY) + "' --list --hex '" + image_ + "'",
                                        dir_.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("go with --find only"), std::string::npos) << run.err;
}

}  // namespace

// The machine names disk n by the character '0' + n, so disks 10 to 16 are ':' to '@'
// inside; on the command line they are "10:" to "16:", given and shown.
TEST(DeviceNumbersPastNine, AreNamedAndShownAsTheirNumbers)
{
    testimg::TempDir dir;
    std::string disks;
    for (int n = 1; n <= 11; ++n) {
        const std::string image = dir.file("disk" + std::to_string(n) + ".img");
        Bytes tail(16, 0);  // the images end on a whole sector
        const std::string mark = "Disk" + std::string(1, char('A' + n));
        std::copy(mark.begin(), mark.end(), tail.begin());
        testimg::WriteFileBytes(image, 64 * kSector - tail.size(), tail);
        disks += " '" + image + "'";
    }
    const std::string tarvin = "XDG_STATE_HOME='" + dir.path() + "' '" + std::string(TARVIN_BINARY) + "' ";

    const CapturedRun list = RunCaptured(tarvin + "--list" + disks, dir.path());
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("\n10:"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\n11:"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("\n::"), std::string::npos) << list.out;

    const CapturedRun found = RunCaptured(tarvin + "--find DiskK --in 10:" + disks, dir.path());
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "10: 63 496\n");

    const CapturedRun beyond = RunCaptured(tarvin + "--find DiskA --in 17:" + disks, dir.path());
    EXPECT_EQ(beyond.status, 2);
    const CapturedRun missing = RunCaptured(tarvin + "--find DiskA --in 12:" + disks, dir.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("disk 12:"), std::string::npos) << missing.err;
}
