// SPDX-License-Identifier: Apache-2.0
// The sector journal behind each access method of the real libkelmor: a write through
// LOG1, LOG2 or ABS leaves an entry that undoes it, on an image file and on a loop
// device; a crash between the entry and the write leaves something to undo; and a
// journal that cannot be written stops every method's write.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"

namespace kelmortest {

namespace {

constexpr uint32_t kRba = 1000;  // a run that crosses the track boundary at 1008
constexpr uint32_t kRun = 16;

struct Entry {
    uint64_t number;
    uint64_t firstSector;
    uint64_t sectorCount;
    uint32_t state;
};

// Newest first.
std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
    EXPECT_EQ(MachineJournalVisit(
                  nullptr, 0,
                  [](const MachineJournalEntry *e, void *context) {
                      static_cast<std::vector<Entry> *>(context)->push_back(
                          {e->number, e->firstSector, e->sectorCount, e->state});
                      return 0;
                  },
                  &entries),
              0u);
    return entries;
}

uint64_t NewestNumber()
{
    const std::vector<Entry> entries = Entries();
    return entries.empty() ? 0 : entries.front().number;
}

// The entries after `number`, newest first.
std::vector<Entry> EntriesAfter(uint64_t number)
{
    std::vector<Entry> newer;
    for (const Entry &e : Entries())
        if (e.number > number)
            newer.push_back(e);
    return newer;
}

class JournalThroughKelmor : public BackendTest {
protected:
    void SetUp() override
    {
        MachineJournalConfigure(journal_.file("journal").c_str(), 0);
        BackendTest::SetUp();
    }
    // Back to the default journal: a later test's write must not make this one's folder anew.
    void TearDown() override
    {
        BackendTest::TearDown();
        MachineJournalConfigure("", 0);
    }
    testimg::TempDir journal_;
};

TEST_P(JournalThroughKelmor, EachMethodsWriteIsUndoneByItsEntry)
{
    for (const AccessMethod &m : kAllMethods) {
        SCOPED_TRACE(m.name);
        const uint32_t diskSector = m.diskSector + kRba;
        const Bytes original = DiskSectors(diskSector, kRun);
        const uint64_t before = NewestNumber();
        ASSERT_EQ(m.write(m.device, kRba, kRun, Pattern(kRun, 7).data()), 0u);
        ASSERT_EQ(DiskSectors(diskSector, kRun), Pattern(kRun, 7));

        // One entry per call: a track method's run is journaled whole before its first track.
        const std::vector<Entry> written = EntriesAfter(before);
        if (GetParam() == Backend::DemoMachine) {
            EXPECT_TRUE(written.empty()) << "memory disks are lost at exit anyway";
            continue;
        }
        ASSERT_FALSE(written.empty());
        uint64_t next = diskSector;
        for (auto e = written.rbegin(); e != written.rend(); ++e) {
            EXPECT_EQ(e->firstSector, next) << "sectors of the medium, in the order written";
            EXPECT_EQ(e->state, MACHINE_JOURNAL_WRITTEN);
            next = e->firstSector + e->sectorCount;
        }
        EXPECT_EQ(next, diskSector + kRun);

        for (const Entry &e : written) {
            MachineJournalUndoReport report{};
            ASSERT_EQ(MachineJournalUndo(e.number, 0, &report), MACHINE_UNDO_DONE) << report.errorCode;
        }
        EXPECT_EQ(DiskSectors(diskSector, kRun), original);
    }
}

// The child ends the process right after the entry is durable, before its write.
TEST_P(JournalThroughKelmor, CrashBetweenEntryAndWriteLeavesAnUndoableEntry)
{
    if (GetParam() == Backend::DemoMachine)
        GTEST_SKIP() << "memory disks are not journaled";
    for (const AccessMethod &m : kAllMethods) {
        SCOPED_TRACE(m.name);
        const uint32_t diskSector = m.diskSector + kRba;
        const Bytes original = DiskSectors(diskSector, kRun);
        const uint64_t before = NewestNumber();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MachineTestExitAfterJournal();
            m.write(m.device, kRba, kRun, Pattern(kRun, 9).data());
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kMachineTestJournalExitStatus);
        EXPECT_EQ(DiskSectors(diskSector, kRun), original) << "the write never went out";

        const std::vector<Entry> entries = EntriesAfter(before);
        ASSERT_EQ(entries.size(), 1u) << "the first write of the run is the last thing the child did";
        EXPECT_EQ(entries[0].firstSector, diskSector);
        EXPECT_EQ(entries[0].state, MACHINE_JOURNAL_OLD);
        EXPECT_EQ(MachineJournalUndo(entries[0].number, 0, nullptr), MACHINE_UNDO_DONE);
        EXPECT_EQ(DiskSectors(diskSector, kRun), original);
    }
}

TEST_P(JournalThroughKelmor, UnwritableJournalRefusesEveryMethodsWrite)
{
    if (GetParam() == Backend::DemoMachine)
        GTEST_SKIP() << "memory disks are not journaled";
    const std::string plainFile = journal_.file("plain");
    testimg::WriteFileBytes(plainFile, 0, Bytes(1, 0));
    MachineJournalConfigure((plainFile + "/journal").c_str(), 0);
    for (const AccessMethod &m : kAllMethods) {
        SCOPED_TRACE(m.name);
        const Bytes original = DiskSectors(m.diskSector + kRba, kRun);
        EXPECT_NE(m.write(m.device, kRba, kRun, Pattern(kRun, 3).data()), 0u);
        EXPECT_EQ(DiskSectors(m.diskSector + kRba, kRun), original);
    }
}

// A partition's own device node: the entry names the partition by its disk and start,
// and undoes through it.
TEST(JournalOnAPartitionNode, WriteThroughThePartitionIsUndone)
{
    testimg::TempDir dir;
    const std::string image = dir.file("disk.img");
    testimg::MakeStandardDisk(image);
    std::string whyNot;
    const std::unique_ptr<LoopDevice> loop = LoopDevice::Attach(image, &whyNot);
    if (!loop)
        GTEST_SKIP() << whyNot;
    const std::string partition = loop->PartitionPath(1);
    if (partition.empty())
        GTEST_SKIP() << "the kernel made no partition node";
    MachineReset();
    MachineJournalConfigure(dir.file("journal").c_str(), 0);
    ASSERT_EQ(MachineAttachDisk(partition.c_str(), 0), 0u);  // a volume alone: drive C:

    const Bytes original = testimg::ReadFileBytes(image, uint64_t(kHiddenSectorsC + kRba) * kSectorSize,
                                                  kRun * kSectorSize);
    ASSERT_EQ(kLog2.write(kDriveC, kRba, kRun, Pattern(kRun, 5).data()), 0u);
    MachineReset();
    const std::vector<Entry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].firstSector, kRba) << "sectors of the partition node";
    EXPECT_EQ(entries[0].state, MACHINE_JOURNAL_WRITTEN);
    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(entries[0].number, 0, &report), MACHINE_UNDO_DONE) << report.errorCode;
    EXPECT_EQ(testimg::ReadFileBytes(image, uint64_t(kHiddenSectorsC + kRba) * kSectorSize, kRun * kSectorSize),
              original);
    MachineJournalConfigure("", 0);
}

uint64_t FileSize(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

uint64_t FreePages(const std::string &folder, uint64_t *pageSize)
{
    struct statvfs fs;
    EXPECT_EQ(statvfs(folder.c_str(), &fs), 0);
    *pageSize = fs.f_bsize;
    return fs.f_bavail;
}

// A journal on a file system with room for the entry of a run's first track but not for
// the whole run's: a track method's write that crosses a track boundary is refused
// whole, before its first track goes out, and goes through as one entry once there is room.
TEST(JournalOnANearlyFullFileSystem, TrackWriteIsJournaledWholeBeforeItsFirstTrack)
{
    testimg::TempDir dir;
    const std::string small = dir.file("small");
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    if (mount("tarvin-test", small.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs mount here (needs root)";
    struct Unmount {
        std::string folder;
        ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
    } unmount{small};
    const std::string image = dir.file("disk.img");
    testimg::MakeStandardDisk(image);
    MachineReset();
    MachineJournalConfigure((small + "/journal").c_str(), 0);
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    const std::string segment = small + "/journal/segment-0000000000000001.tvj";

    for (const AccessMethod &m : kTrackMethods) {
        SCOPED_TRACE(m.name);
        const uint64_t sizeBefore = FileSize(segment);
        ASSERT_EQ(m.write(m.device, 10, 1, Pattern(1, 1).data()), 0u);
        const uint64_t size = FileSize(segment);
        // A record grows by a sector's contents and its checksum for each sector more.
        const uint64_t oneSector = size - sizeBefore;
        const uint64_t firstTrack = oneSector + 7 * (kSectorSize + 4);  // sectors 1000 to 1007
        uint64_t page = 0;
        const auto pages = [&](uint64_t bytes) { return (bytes + page - 1) / page; };
        const uint64_t free = FreePages(small, &page);
        const uint64_t leave = pages(size + firstTrack) - pages(size);
        ASSERT_GT(free, leave);
        const std::string filler = small + "/filler";
        testimg::WriteFileBytes(filler, 0, Bytes((free - leave) * page, 0));
        ASSERT_EQ(FreePages(small, &page), leave);

        const uint32_t diskSector = m.diskSector + kRba;
        const Bytes original = testimg::ReadFileBytes(image, uint64_t(diskSector) * kSectorSize, kRun * kSectorSize);
        EXPECT_EQ(m.write(m.device, kRba, kRun, Pattern(kRun, 2).data()), ERROR_SECTOR_NOT_FOUND) << "ENOSPC";
        EXPECT_EQ(testimg::ReadFileBytes(image, uint64_t(diskSector) * kSectorSize, kRun * kSectorSize), original)
            << "not even the first track";

        ASSERT_EQ(unlink(filler.c_str()), 0);
        ASSERT_EQ(m.write(m.device, kRba, kRun, Pattern(kRun, 2).data()), 0u);
        const std::vector<Entry> entries = Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].firstSector, diskSector);
        EXPECT_EQ(entries[0].sectorCount, kRun) << "one entry for the whole run";
        EXPECT_EQ(entries[1].sectorCount, 1u) << "the one-sector write before it";
        EXPECT_EQ(MachineJournalUndo(entries[0].number, 0, nullptr), MACHINE_UNDO_DONE);
        EXPECT_EQ(testimg::ReadFileBytes(image, uint64_t(diskSector) * kSectorSize, kRun * kSectorSize), original);
    }
    MachineReset();
    MachineJournalConfigure("", 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, JournalThroughKelmor,
                         testing::Values(Backend::ImageFile, Backend::DemoMachine, Backend::LoopDevice), BackendName);

}  // namespace

}  // namespace kelmortest
