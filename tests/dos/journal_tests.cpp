// SPDX-License-Identifier: Apache-2.0
// The sector journal through the disk services: entries a write leaves, the checks an
// undo makes, numbering across processes, torn records, the size limit and a journal
// that cannot be written. Every test keeps its journal in its own temporary folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "journal_fixture.h"

namespace {

using namespace dostest;

// Sums the sizes of the regular files directly in folder; stat follows links, so a link to a
// regular file counts too. Subfolders are not entered, and a folder that cannot be opened counts
// as 0 bytes.
uint64_t FolderBytes(const std::string &folder)
{
    uint64_t total = 0;
    DIR *listing = opendir(folder.c_str());
    // A failed opendir skips the loop entirely, and readdir returning null ends it.
    while (struct dirent *entry = listing ? readdir(listing) : nullptr) {
        struct stat st;
        if (stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            total += uint64_t(st.st_size);
    }
    if (listing)
        closedir(listing);
    return total;
}

TEST_F(Journal, EachWriteLeavesAnEntryAndUndoPutsTheOldContentsBack)
{
    const Bytes original = ImageSectors(100, 4);
    ASSERT_EQ(WriteA(100, Filled(4, 0xA1)), 0u);
    ASSERT_EQ(WriteA(200, Filled(1, 0xB2)), 0u);

    // Entry 1 covers 4 sectors from 100 and entry 2 one sector at 200. Because History lists
    // newest first, shown[0] is entry 2.
    const std::vector<Shown> shown = History();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 2u) << "newest first";
    EXPECT_EQ(shown[0].firstSector, 200u);
    EXPECT_EQ(shown[1].number, 1u);
    EXPECT_EQ(shown[1].firstSector, 100u);
    EXPECT_EQ(shown[1].sectorCount, 4u);
    EXPECT_EQ(shown[1].state, MACHINE_JOURNAL_WRITTEN);
    // The entry is expected to hold the image's path with links and relative parts resolved, so it
    // is compared with realpath's result.
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(image.c_str(), resolved), nullptr);
    EXPECT_EQ(shown[1].path, resolved);

    MachineReset();  // the undo needs no attached disk
    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_DONE);
    EXPECT_EQ(ImageSectors(100, 4), original);
    EXPECT_EQ(ImageSectors(200, 1), Filled(1, 0xB2)) << "only entry 1 is undone";

    const std::vector<Shown> after = History();
    // The undo itself becomes entry 3, and entry 1 is then expected in state MACHINE_JOURNAL_OLD.
    ASSERT_EQ(after.size(), 3u) << "the undo is journaled too";
    EXPECT_EQ(after[0].number, 3u);
    EXPECT_EQ(after[0].state, MACHINE_JOURNAL_WRITTEN);
    EXPECT_EQ(after[2].state, MACHINE_JOURNAL_OLD);
    EXPECT_EQ(MachineJournalUndo(3, 0, nullptr), MACHINE_UNDO_DONE) << "undoing the undo redoes the write";
    EXPECT_EQ(ImageSectors(100, 4), Filled(4, 0xA1));
    // A number that was never given answers MACHINE_UNDO_NO_ENTRY.
    EXPECT_EQ(MachineJournalUndo(99, 0, nullptr), MACHINE_UNDO_NO_ENTRY);
}

// A byte run that starts and ends inside sectors: the entry names every sector it
// touches and keeps exactly the bytes it overwrote.
TEST_F(Journal, UnalignedByteWriteIsUndoneToTheByte)
{
    // The run begins 300 bytes into sector 10 and its 600 bytes cross into sector 11, so the entry
    // should name sectors 10 and 11 although neither is written whole.
    constexpr uint32_t kAt = 10 * kSectorSize + 300;
    constexpr uint32_t kCount = 600;  // ends 388 bytes into sector 11
    const Bytes original = ImageSectors(10, 2);
    HFILE h = 0;
    ULONG position = 0, moved = 0;
    ASSERT_EQ(Open("A:", kWriteMode, &h), 0u);
    ASSERT_EQ(DosSetFilePtr(h, LONG(kAt), FILE_BEGIN, &position), 0u);
    const Bytes data(kCount, 0x5A);
    ASSERT_EQ(DosWrite(h, data.data(), kCount, &moved), 0u);
    DosClose(h);

    const std::vector<Shown> shown = History();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].firstSector, 10u);
    EXPECT_EQ(shown[0].sectorCount, 2u);
    EXPECT_EQ(shown[0].state, MACHINE_JOURNAL_WRITTEN);
    EXPECT_EQ(MachineJournalUndo(1, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(ImageSectors(10, 2), original);
}

// Both floppies are attached afresh after MachineReset. History({other}) keeps only entries for
// other, here entry 2, and a path never written yields none.
TEST_F(Journal, HistoryOfGivenPathsOnly)
{
    const std::string other = dir.file("other.img");
    testimg::MakeFloppyImage(other);
    MachineReset();
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    ASSERT_EQ(MachineAttachDisk(other.c_str(), 0), 0u);  // becomes B:
    ASSERT_EQ(WriteA(10, Filled(1, 1)), 0u);
    HFILE h = 0;
    ULONG moved = 0;
    ASSERT_EQ(Open("B:", kWriteMode, &h), 0u);
    const Bytes data = Filled(1, 2);
    // There is no seek after the open, so this write lands at B:'s sector 0.
    ASSERT_EQ(DosWrite(h, data.data(), kSectorSize, &moved), 0u);
    DosClose(h);

    EXPECT_EQ(History().size(), 2u);
    const std::vector<Shown> onlyOther = History({other});
    ASSERT_EQ(onlyOther.size(), 1u);
    EXPECT_EQ(onlyOther[0].number, 2u);
    EXPECT_TRUE(History({dir.file("never-written.img")}).empty());
}

TEST_F(Journal, UndoOverALaterChangeIsRefusedUnlessForced)
{
    const Bytes original = ImageSectors(50, 4);
    ASSERT_EQ(WriteA(50, Filled(4, 0x11)), 0u);
    // Sector 52 is the third of entry 1's sectors 50 to 53.
    ASSERT_EQ(WriteA(52, Filled(1, 0x22)), 0u);  // changes sector 52 of entry 1 again
    EXPECT_EQ(History()[1].state, MACHINE_JOURNAL_CHANGED);

    MachineJournalUndoReport report{};
    // Without force, the undo names the one sector that no longer holds entry 1's bytes (52) and
    // leaves all four as they are.
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_CHANGED);
    EXPECT_EQ(report.changedCount, 1u);
    EXPECT_EQ(report.changedSectors[0], 52u);
    EXPECT_EQ(ImageSectors(50, 4), [] {
        Bytes b = Filled(4, 0x11);
        std::fill(b.begin() + 2 * kSectorSize, b.begin() + 3 * kSectorSize, 0x22);
        return b;
    }()) << "a refused undo writes nothing";

    // Forced, it restores all four sectors, and the report still counts the one sector it
    // overrode.
    EXPECT_EQ(MachineJournalUndo(1, MACHINE_UNDO_FORCE, &report), MACHINE_UNDO_DONE);
    EXPECT_EQ(report.changedCount, 1u);
    EXPECT_EQ(ImageSectors(50, 4), original);
}

TEST_F(Journal, UndoSeesAWriteThatLandsJustBeforeItsRangeLock)
{
    ASSERT_EQ(WriteA(40, Filled(3, 0x41)), 0u);
    // Another writer changes sector 41 after the undo's first look, before its range lock.
    MachineTestBeforeRangeLock(40 * kSectorSize, [this] { testimg::WriteFileBytes(image, 41 * kSectorSize, Filled(1, 0x99)); });
    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_CHANGED);
    // Cleared right away, so that the hook runs for no later range lock.
    MachineTestClearHooks();
    EXPECT_EQ(report.changedCount, 1u);
    EXPECT_EQ(report.changedSectors[0], 41u);
    EXPECT_EQ(ImageSectors(41, 1), Filled(1, 0x99)) << "the later write is kept";
}

// A crash in the middle of the disk write leaves some sectors new and some old: the
// entry still undoes it without --force.
TEST_F(Journal, WriteThatLandedInPartIsUndoneWithoutForce)
{
    const Bytes original = ImageSectors(60, 4);
    ASSERT_EQ(WriteA(60, Filled(4, 0x44)), 0u);
    MachineReset();
    // Sectors 61 and 62 get their old bytes back by hand, so the medium mixes new sectors (60, 63)
    // with old ones (61, 62). Even so, the entry counts as written, and the undo needs no force
    // and reports nothing changed.
    testimg::WriteFileBytes(image, 61 * kSectorSize, Bytes(original.begin() + kSectorSize, original.begin() + 3 * kSectorSize));
    EXPECT_EQ(History()[0].state, MACHINE_JOURNAL_WRITTEN) << "it landed in part";

    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_DONE);
    EXPECT_EQ(report.changedCount, 0u);
    EXPECT_EQ(ImageSectors(60, 4), original);
}

TEST_F(Journal, AnEntryNeverAppliesToAnotherMediumOfTheSamePath)
{
    ASSERT_EQ(WriteA(30, Filled(1, 0x33)), 0u);
    MachineReset();
    const Bytes wholeImage = testimg::ReadFileBytes(image, 0, 2880 * kSectorSize);

    // The same bytes under the same name, but another file: a copy moved over it.
    const std::string copy = dir.file("copy.img");
    testimg::WriteFileBytes(copy, 0, wholeImage);
    // The rename keeps the name and every byte but puts another file at the path. The entry's
    // state turns MACHINE_JOURNAL_MISSING, and even a forced undo answers
    // MACHINE_UNDO_OTHER_MEDIUM and changes nothing.
    ASSERT_EQ(rename(copy.c_str(), image.c_str()), 0);
    EXPECT_EQ(History()[0].state, MACHINE_JOURNAL_MISSING);
    MachineJournalUndoReport report{};
    EXPECT_EQ(MachineJournalUndo(1, MACHINE_UNDO_FORCE, &report), MACHINE_UNDO_OTHER_MEDIUM);
    EXPECT_EQ(testimg::ReadFileBytes(image, 0, 2880 * kSectorSize), wholeImage);

    // With the path gone altogether, the undo answers MACHINE_UNDO_MISSING instead.
    ASSERT_EQ(unlink(image.c_str()), 0);
    EXPECT_EQ(History()[0].state, MACHINE_JOURNAL_MISSING);
    EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_MISSING);
}

TEST_F(Journal, WritesFromSeveralProcessesGetUniqueIncreasingNumbers)
{
    constexpr int kProcesses = 4;
    constexpr int kWritesEach = 8;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each its own image: a write open of one drive shuts out every other process.
        const std::string own = dir.file("floppy" + std::to_string(p) + ".img");
        testimg::MakeFloppyImage(own);
        // Each child resets, attaches its own image and writes sectors 300 to 307, exiting with 1
        // on any failure. _exit skips the atexit handlers and static destructors the child shares
        // with the test process.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MachineReset();
            if (MachineAttachDisk(own.c_str(), 0) != 0)
                _exit(1);
            for (int w = 0; w < kWritesEach; ++w)
                if (WriteA(uint32_t(300 + w), Filled(1, uint8_t(w + 1))) != 0)
                    _exit(1);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 * 8 = 32 entries in one folder. Listed newest first, shown[i] must be 32 - i, so each
    // number from 1 to 32 was given exactly once, whatever order the processes ran in.
    const std::vector<Shown> shown = History();
    ASSERT_EQ(shown.size(), size_t(kProcesses * kWritesEach));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].number, shown.size() - i);
}

TEST_F(Journal, TornLastRecordIsIgnoredAndNumberingGoesOn)
{
    ASSERT_EQ(WriteA(5, Filled(2, 0x55)), 0u);
    ASSERT_EQ(WriteA(6, Filled(2, 0x66)), 0u);
    const std::string segment = Segment();
    struct stat st;
    ASSERT_EQ(stat(segment.c_str(), &st), 0) << "segments are named by their first entry";

    // A crash halfway through appending entry 2: its tail never reached the disk.
    ASSERT_EQ(truncate(segment.c_str(), st.st_size - 700), 0);
    // Entry 2's record has lost its end, so only entry 1 is listed.
    std::vector<Shown> shown = History();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 1u);

    // Garbage after the intact records, as a half-written block may leave.
    testimg::WriteFileBytes(segment, uint64_t(st.st_size - 700), Bytes(300, 0xEE));
    // The 300 bytes of 0xEE written where the cut was made still do not pass for a record.
    EXPECT_EQ(History().size(), 1u);
    // The next write takes number 2, since the torn entry was never listed, and it is found
    // despite the garbage.
    ASSERT_EQ(WriteA(7, Filled(1, 0x77)), 0u);
    shown = History();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].number, 2u);
    EXPECT_EQ(shown[0].firstSector, 7u);
}

TEST_F(Journal, SizeLimitDropsTheOldestEntries)
{
    constexpr uint64_t kLimit = 1 << 20;
    MachineJournalConfigure(journal.c_str(), kLimit);
    constexpr int kWrites = 300;  // 16 sectors each: about 2.5 MiB of old contents
    for (int w = 0; w < kWrites; ++w)
        ASSERT_EQ(WriteA(uint32_t(w % 100) * 16, Filled(16, uint8_t(w))), 0u) << w;

    // However many writes come, the segment files stay within the 1 MiB limit.
    EXPECT_LE(FolderBytes(journal), kLimit);
    const std::vector<Shown> shown = History();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().number, uint64_t(kWrites)) << "the newest stay";
    EXPECT_GT(shown.back().number, 1u) << "the oldest go";
    // Each entry keeps 16 sectors of old contents, so at least half the limit's worth is expected:
    // 1 MiB / 2 / (16 * kSectorSize) entries.
    EXPECT_GE(shown.size(), size_t(kLimit / 2 / (16 * kSectorSize))) << "most of the limit is used";
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].number + 1, shown[i - 1].number) << "what is kept has no gaps";

    // Undo finds an entry in whichever segment holds it; a dropped one is gone.
    EXPECT_EQ(MachineJournalUndo(shown.back().number, MACHINE_UNDO_FORCE, nullptr), MACHINE_UNDO_DONE);
    // Entry n wrote fill n - 1 at sector ((n - 1) % 100) * 16. Undoing it restores what the write
    // 100 earlier left there, fill n - 101. For example, undoing entry 150 brings back fill 49.
    EXPECT_EQ(ImageSectors(uint32_t(shown.back().firstSector), 16), Filled(16, uint8_t(shown.back().number - 101)));
    // Entry 1 was among the oldest dropped, so even a forced undo finds no entry.
    EXPECT_EQ(MachineJournalUndo(1, MACHINE_UNDO_FORCE, nullptr), MACHINE_UNDO_NO_ENTRY);
}

TEST_F(Journal, WriteIsRefusedWhenTheJournalCannotBeWritten)
{
    const Bytes before = ImageSectors(40, 2);
    const std::string plainFile = dir.file("plain");
    testimg::WriteFileBytes(plainFile, 0, Bytes(1, 0));
    // A folder under a regular file cannot exist, for root as for anyone.
    MachineJournalConfigure((plainFile + "/journal").c_str(), 0);
    // The folder cannot be made, so the write is refused and the image keeps its old bytes.
    EXPECT_NE(WriteA(40, Filled(2, 0x99)), 0u);
    EXPECT_EQ(ImageSectors(40, 2), before);

    // With a usable folder configured again, the same write goes through.
    MachineJournalConfigure(journal.c_str(), 0);
    EXPECT_EQ(WriteA(40, Filled(2, 0x99)), 0u);
}

// A journal on a full file system: the write is refused with ENOSPC's code, and the
// half-appended record does not stay to hide the next one.
TEST_F(Journal, WriteIsRefusedWhenTheJournalsFileSystemIsFull)
{
    const std::string small = dir.file("small");
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    // A 256 KiB tmpfs gives a file system small enough to fill.
    if (mount("tarvin-test", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs mount here (needs root)";
    struct Unmount {
        std::string folder;
        // MNT_DETACH unmounts even while something is still open there. The destructor runs on
        // every way out of the test, including a failed ASSERT.
        ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
    } unmount{small};

    const std::string folder = small + "/journal";
    MachineJournalConfigure(folder.c_str(), 0);
    ASSERT_EQ(WriteA(70, Filled(16, 0x70)), 0u);  // the folder and a first entry fit
    const std::string filler = small + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const Bytes chunk(4096, 0);
    // Writing stops once tmpfs has no room left, leaving none for the next record.
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);

    const Bytes before = ImageSectors(90, 16);
    // The full file system shows up as ERROR_SECTOR_NOT_FOUND, and sectors 90 to 105 keep their
    // old bytes.
    EXPECT_EQ(WriteA(90, Filled(16, 0x90)), ERROR_SECTOR_NOT_FOUND) << "ENOSPC";
    EXPECT_EQ(ImageSectors(90, 16), before);

    ASSERT_EQ(unlink(filler.c_str()), 0);
    ASSERT_EQ(WriteA(90, Filled(16, 0x90)), 0u);
    const std::vector<Shown> shown = History();
    ASSERT_EQ(shown.size(), 2u);
    // Number 2 again, and it is listed: the refused write left nothing that hides this record and
    // used up no number.
    EXPECT_EQ(shown[0].number, 2u);
    EXPECT_EQ(shown[0].firstSector, 90u);
}

TEST_F(Journal, NoEntriesWhileTheJournalIsOffOrForMemoryDisks)
{
    // A null folder turns the journal off, so the write reaches the image but leaves no entry.
    MachineJournalConfigure(nullptr, 0);
    ASSERT_EQ(WriteA(20, Filled(1, 0x20)), 0u);
    EXPECT_EQ(ImageSectors(20, 1), Filled(1, 0x20));
    MachineJournalConfigure(journal.c_str(), 0);
    EXPECT_TRUE(History().empty());

    MachineReset();
    // Writes to the demo disks leave no entry, and the journal folder is never even created.
    ASSERT_EQ(MachineAttachDemoDisks(0), 0u);
    ASSERT_EQ(WriteA(20, Filled(1, 0x20)), 0u);
    EXPECT_TRUE(History().empty());
    struct stat st;
    EXPECT_NE(stat(journal.c_str(), &st), 0) << "not even the folder is made";
}

TEST_F(Journal, FolderIsPrivateToItsOwner)
{
    const std::string nested = dir.file("state/tarvin/journal");
    // The journal makes all three levels, from state down to journal, and each must get mode 0700,
    // with no group or other bits.
    MachineJournalConfigure(nested.c_str(), 0);
    ASSERT_EQ(WriteA(1, Filled(1, 1)), 0u);
    for (const std::string &folder : {dir.file("state"), dir.file("state/tarvin"), nested}) {
        struct stat st;
        ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

}  // namespace
