// SPDX-License-Identifier: Apache-2.0
// What the command line cannot show of the range runs: progress up to the total, and a
// cancel that ends each run after the block it is in, leaving an export's file with what
// was copied and a map that says what was not.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "disk_images.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "range_compare.h"
#include "range_export.h"
#include "range_import.h"

namespace {

using namespace sectorrange;
using Bytes = std::vector<unsigned char>;

constexpr uint64_t kSector = 512;
constexpr uint64_t kDriveStart = 63;
constexpr uint64_t kBlock = 8192;    // sectors a run moves at a time
constexpr uint64_t kCount = 20000;   // two whole blocks and part of a third

std::vector<std::string> MapBlocks(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

class RangeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        MachineReset();
        MachineJournalConfigure(dir.file("journal").c_str(), 0);
        testimg::MakeStandardDisk(image);
        Bytes stamped(kCount * kSector);
        for (size_t i = 0; i < stamped.size(); ++i)
            stamped[i] = static_cast<unsigned char>(i / kSector + i * 3);
        testimg::WriteFileBytes(image, kDriveStart * kSector, stamped);
        testimg::WriteFileBytes(file, 0, Bytes(kCount * kSector, 0x6B));
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    }
    void TearDown() override
    {
        MachineReset();
        MachineJournalConfigure("", 0);
    }

    // Reports every block, cancelling after the first when asked; keeps what it was told.
    RunControl Control(bool cancelAfterFirst)
    {
        RunControl control;
        control.cancel = &cancel;
        control.interval = std::chrono::milliseconds(0);
        control.progress = [this, cancelAfterFirst](const RangeProgress &p) {
            reports.push_back(p);
            if (cancelAfterFirst)
                cancel = true;
        };
        return control;
    }

    testimg::TempDir dir;
    const std::string image = dir.file("disk.img");
    const std::string file = dir.file("other.bin");
    std::atomic<bool> cancel{false};
    std::vector<RangeProgress> reports;
};

// Each run over C:'s first kCount sectors, with the other file for its second side.
struct RunKind {
    const char *name;
    RangeOutcome (*start)(const std::string &folder, const std::string &other, const RunControl &control);
};

RangeOutcome Export(const std::string &folder, const std::string &, const RunControl &control)
{
    return ExportRange({"C:", 0, kCount, false, folder + "/export.img"}, control).outcome;
}
RangeOutcome Import(const std::string &, const std::string &other, const RunControl &control)
{
    return ImportFile({other, "C:", 0}, control);
}
RangeOutcome Compare(const std::string &, const std::string &other, const RunControl &control)
{
    return CompareRange({"C:", other, true, 0, kCount, true}, nullptr, control).outcome;
}

TEST_F(RangeRun, ProgressReachesTheTotalAndACancelEndsTheRunAfterItsBlock)
{
    const RunKind runs[] = {{"export", Export}, {"import", Import}, {"compare", Compare}};
    for (const RunKind &run : runs) {
        for (bool cancelled : {false, true}) {
            SCOPED_TRACE(std::string(run.name) + (cancelled ? ", cancelled" : ""));
            reports.clear();
            cancel = false;
            const RangeOutcome outcome = run.start(dir.path(), file, Control(cancelled));
            EXPECT_EQ(outcome.end, cancelled ? RangeEnd::Cancelled : RangeEnd::Done);
            EXPECT_EQ(outcome.sectorsDone, cancelled ? kBlock : kCount);
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back().sectorsDone, outcome.sectorsDone);
            for (const RangeProgress &p : reports)
                EXPECT_EQ(p.sectorsTotal, kCount);
        }
    }
}

TEST_F(RangeRun, ACancelledExportKeepsWhatItCopiedAndItsMapSaysWhatIsMissing)
{
    const std::string out = dir.file("export.img");
    const ExportResult stopped = ExportRange({"C:", 100, kCount, false, out}, Control(true));
    ASSERT_EQ(stopped.outcome.end, RangeEnd::Cancelled);
    EXPECT_TRUE(stopped.mapWritten);
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), kBlock * kSector);
    EXPECT_EQ(testimg::ReadFileBytes(out, 0, kBlock * kSector),
              testimg::ReadFileBytes(image, (kDriveStart + 100) * kSector, kBlock * kSector));
    // Byte positions of C:, from sector 100 on: copied, then never tried.
    EXPECT_EQ(MapBlocks(MapPathOf(out)),
              (std::vector<std::string>{"0x0040C800     ?               1", "0x0000C800  0x00400000  +",
                                        "0x0040C800  0x005C4000  ?"}));

    // A whole copy to the same file leaves no map behind to tell of sectors it has.
    cancel = false;
    const ExportResult whole = ExportRange({"C:", 100, kCount, false, out}, Control(false));
    EXPECT_EQ(whole.outcome.end, RangeEnd::Done);
    EXPECT_FALSE(whole.mapWritten);
    EXPECT_NE(::access(MapPathOf(out).c_str(), F_OK), 0);
}

}  // namespace
