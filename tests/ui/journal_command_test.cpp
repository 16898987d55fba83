// SPDX-License-Identifier: Apache-2.0
// The journal from the real tarvin binary: `--history` lists what this test wrote
// through each access method of the real libkelmor, `--undo N` puts it back, refusals
// end with status 1, and wrong journal arguments with status 2 like every bad command
// line.
#include <gtest/gtest.h>


#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kelmor.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "sector_size.h"
#include "captured_run.h"
#include "disk_images.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Drive C's sector 0 is disk sector 63, so a run at C: sector 500 lands on disk sector 563; every
// expected disk sector below is built as kHiddenC plus the device sector.
constexpr uint32_t kHiddenC = 63;
constexpr uint32_t kRba = 500;
constexpr uint32_t kRun = 16;

using Outcome = CapturedRun;

// One access method's write of the run, with where `--history` should place it: the device it
// names and both sector numbers it should print.
struct Method {
    const char *name;
    const char *device;     // as the history names the drive or disk written to
    // LOG1 and LOG2 address C: and give 500 here; ABS addresses the whole disk and gives 563, the
    // same as diskSector.
    uint32_t deviceSector;  // of the run's first sector, as the method addressed it
    uint32_t diskSector;
    // Writes the kRun sectors in `data` and returns 0 on success, which every caller asserts.
    uint32_t (*write)(const Bytes &data);
};

// LOG2 takes byte offsets and lengths, so its run is kRba × kSectorSize bytes in and kRun ×
// kSectorSize long, the same sectors LOG1 writes.
const Method kMethods[] = {
    {"LOG1", "C:", kRba, kHiddenC + kRba,
     [](const Bytes &d) { return LOG1_WriteSectors('C', kRba, kRun, d.data(), 1); }},
    {"LOG2", "C:", kRba, kHiddenC + kRba,
     [](const Bytes &d) { return LOG2_WriteBytes('C', kRba * kSectorSize, kRun * kSectorSize, d.data()); }},
    {"ABS", "1:", kHiddenC + kRba, kHiddenC + kRba,
     [](const Bytes &d) { return ABS_WriteSectors('1', kHiddenC + kRba, kRun, d.data(), 1); }},
};

// Byte i is i·3 + seed·29 + i/kSectorSize, cut to 8 bits: seed 1 gives 29, 32, 35…, seed 2 starts
// at 58, so a write with one seed differs from the image and from another seed.
Bytes Pattern(unsigned seed)
{
    Bytes bytes(kRun * kSectorSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 3 + seed * 29 + i / kSectorSize);
    return bytes;
}

// One history line split into words: number, date, time, medium, device, its sector,
// disk sector, count, state.
using Line = std::vector<std::string>;
// Indexes into a split history line; the date and time take words 1 and 2, and kWords, 9, is how
// many words an entry line must have.
enum Word { kNumber = 0, kMedium = 3, kDevice, kDeviceSector, kDiskSector, kCount, kHolds, kWords };

// Splits each line of `text` on whitespace; the header comes first, so an entry count is the line
// count minus one.
std::vector<Line> Lines(const std::string &text)
{
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Line columns;
        for (std::string word; words >> word;)
            columns.push_back(word);
        lines.push_back(columns);
    }
    return lines;
}

class JournalCommandTest : public ::testing::Test {
protected:
    // This process writes to the journal the program reads by default: the one under
    // XDG_STATE_HOME, which the runs below get from their environment.
    void SetUp() override
    {
        // The journal path is the default one under state_, which Run passes to the binary as
        // XDG_STATE_HOME, so the binary reads what this process writes.
        MachineReset();
        MachineJournalConfigure((state_ + "/tarvin/journal").c_str(), 0);
        testimg::MakeStandardDisk(image_);
        ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
    }
    void TearDown() override
    {
        MachineReset();
        MachineJournalConfigure("", 0);
    }

    Outcome Run(const std::string &arguments)
    {
        // QT_QPA_PLATFORM=offscreen is Qt's setting for running with no display.
        return RunCaptured("XDG_STATE_HOME='" + state_ + "' QT_QPA_PLATFORM=offscreen '" + std::string(TARVIN_BINARY) +
                               "' " + arguments,
                           dir_.path());
    }

    Bytes DiskSectors(uint32_t sector, uint32_t count) const
    {
        return testimg::ReadFileBytes(image_, uint64_t(sector) * kSectorSize, uint64_t(count) * kSectorSize);
    }

    // The history prints the medium as a resolved path; if realpath fails, the comparison falls
    // back to the path as given.
    std::string RealImagePath() const
    {
        char resolved[PATH_MAX];
        return realpath(image_.c_str(), resolved) ? resolved : image_;
    }

    testimg::TempDir dir_;
    std::string state_ = dir_.file("state");
    std::string image_ = dir_.file("disk.img");
};

TEST_F(JournalCommandTest, HistoryListsEachMethodsWriteAndUndoPutsItBack)
{
    for (const Method &m : kMethods) {
        SCOPED_TRACE(m.name);
        const Bytes original = DiskSectors(m.diskSector, kRun);
        const Outcome before = Run("--history");
        ASSERT_EQ(before.status, 0) << before.err;
        // Entries from earlier methods stay in the shared journal; counting them lets the loop
        // pick out only this write's lines, which come first, newest at the top.
        const size_t entriesBefore = Lines(before.out).size() - 1;

        ASSERT_EQ(m.write(Pattern(1)), 0u);
        const Outcome history = Run("--history");
        ASSERT_EQ(history.status, 0) << history.err;
        const std::vector<Line> lines = Lines(history.out);
        ASSERT_GT(lines.size(), entriesBefore + 1);
        EXPECT_EQ(lines[0][0], "ENTRY") << "a header line first";

        // One entry per call, a track method's too; undo them newest first.
        const size_t fresh = lines.size() - 1 - entriesBefore;
        // A track method may journal several entries for one call; their counts must add up to
        // kRun, so no sector of the run goes unrecorded.
        uint64_t covered = 0;
        for (size_t i = 1; i <= fresh; ++i) {
            const Line &line = lines[i];
            ASSERT_EQ(line.size(), size_t(kWords)) << history.out;
            EXPECT_EQ(line[kMedium], RealImagePath());
            EXPECT_EQ(line[kDevice], m.device);
            EXPECT_EQ(line[kHolds], "written");
            covered += std::stoull(line[kCount]);
            // The gap between disk and device sector must be the drive's offset: 63 for C:, 0 for
            // 1:.
            EXPECT_EQ(std::stoull(line[kDiskSector]) - std::stoull(line[kDeviceSector]), m.diskSector - m.deviceSector)
                << "the device's sector beside the disk's";
            if (i == fresh) {
                EXPECT_EQ(line[kDeviceSector], std::to_string(m.deviceSector)) << "the oldest entry starts the run";
                EXPECT_EQ(line[kDiskSector], std::to_string(m.diskSector));
            }
            const Outcome undo = Run("--undo " + line[kNumber]);
            EXPECT_EQ(undo.status, 0) << undo.err;
            EXPECT_NE(undo.out.find("undone"), std::string::npos) << undo.out;
        }
        EXPECT_EQ(covered, kRun);
        EXPECT_EQ(DiskSectors(m.diskSector, kRun), original);
        // The oldest fresh entry stays in the list after its undo, now holding "old".
        EXPECT_EQ(Lines(Run("--history").out)[1 + fresh][kHolds], "old") << "the undone write's entry";
    }
}

TEST_F(JournalCommandTest, UndoIsRefusedAfterALaterChangeUnlessForced)
{
    const Bytes original = DiskSectors(kHiddenC + kRba, kRun);
    // The journal is empty at this point, so this write becomes entry 1; the ABS write then
    // changes sector 566, the run's fourth.
    ASSERT_EQ(kMethods[1].write(Pattern(1)), 0u);  // one entry: LOG2 writes the run at once
    const Bytes second = Pattern(2);
    ASSERT_EQ(ABS_WriteSectors('1', kHiddenC + kRba + 3, 1, second.data(), 1), 0u);
    MachineReset();

    const Outcome refused = Run("--undo 1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    // The refusal names the sector that changed since entry 1, and the disk below must still hold
    // both writes.
    EXPECT_NE(refused.err.find("sectors " + std::to_string(kHiddenC + kRba + 3) + " changed"), std::string::npos)
        << refused.err;
    EXPECT_EQ(DiskSectors(kHiddenC + kRba, kRun), [&] {
        Bytes b = Pattern(1);
        std::copy(second.begin(), second.begin() + kSectorSize, b.begin() + 3 * kSectorSize);
        return b;
    }());
    const Outcome history = Run("--history '" + image_ + "'");
    EXPECT_EQ(Lines(history.out)[2][kHolds], "changed") << history.out;

    // With --force the undo restores all kRun sectors, the ABS change included.
    const Outcome forced = Run("--undo 1 --force");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(DiskSectors(kHiddenC + kRba, kRun), original);

    // A number with no entry is a refusal, status 1, not a usage error.
    EXPECT_EQ(Run("--undo 99").status, 1);
}

TEST_F(JournalCommandTest, UndoNeverWritesToAnImageThatReplacedTheJournaledOne)
{
    ASSERT_EQ(kMethods[1].write(Pattern(4)), 0u);
    MachineReset();
    const std::string replacement = dir_.file("replacement.img");
    testimg::MakeStandardDisk(replacement);
    // rename puts a different file at the same path, so only the file's identity, not its path,
    // can show the image was replaced.
    ASSERT_EQ(std::rename(replacement.c_str(), image_.c_str()), 0);
    const Bytes before = DiskSectors(kHiddenC + kRba, kRun);

    // --force does not override this refusal: the sectors must stay as the replacement left them.
    const Outcome refused = Run("--undo 1 --force");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("another disk or file"), std::string::npos) << refused.err;
    EXPECT_EQ(DiskSectors(kHiddenC + kRba, kRun), before);
    EXPECT_EQ(Lines(Run("--history").out)[1][kHolds], "missing");
}

TEST_F(JournalCommandTest, JournalFolderAndLimitFromTheCommandLine)
{
    const std::string own = dir_.file("own-journal");
    MachineJournalConfigure(own.c_str(), 0);
    const Bytes original = DiskSectors(kHiddenC + kRba, kRun);
    ASSERT_EQ(kMethods[1].write(Pattern(5)), 0u);

    // The write went to `own`, so the default journal prints only its header.
    EXPECT_EQ(Lines(Run("--history").out).size(), 1u) << "nothing in the default journal";
    const Outcome history = Run("--journal '" + own + "' --journal-limit 64 --history");
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_EQ(Lines(history.out).size(), 2u);
    EXPECT_EQ(Run("--journal '" + own + "' --undo 1").status, 0);
    EXPECT_EQ(DiskSectors(kHiddenC + kRba, kRun), original);

    const Outcome help = Run("--help");
    EXPECT_NE(help.out.find("--no-journal"), std::string::npos);
    EXPECT_NE(help.out.find("cannot be undone"), std::string::npos) << "the help says what it risks";
}

TEST_F(JournalCommandTest, WrongJournalArgumentsAreUsageErrors)
{
    // Each case must fail as a usage error, status 2, with nothing on standard output and a
    // pointer to --help.
    const char *const cases[] = {
        "--undo",           "--undo 0",        "--undo x1",          "--undo -3",
        "--undo 1 disk.img", "--force",        "--history --undo 1", "--list --history",
        "--journal",        "--journal-limit", "--journal-limit 0",  "--journal-limit 12M",
        "--no-journal --journal here", "--no-journal --history", "--read-only --undo 1",
    };
    for (const char *arguments : cases) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_EQ(outcome.out, "") << arguments;
        EXPECT_NE(outcome.err.find("Try 'tarvin --help'"), std::string::npos) << arguments;
    }
}

}  // namespace
