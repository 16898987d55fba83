// SPDX-License-Identifier: Apache-2.0
// What attaching refuses or cuts short: partition entries that run past the end of their
// medium, paths that are no medium at all, and the limits of disks and drive letters.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "dos_test_support.h"

namespace {

using namespace dostest;

constexpr uint64_t kMediumSectors = 65536;  // every hand-made image: 32 MiB, sparse

struct Entry {
    uint8_t type;
    uint32_t start;  // absolute for the MBR, relative to the EBR in an EBR
    uint32_t sectors;
};

void PutLe32(std::vector<unsigned char> &sector, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        sector[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<unsigned char> TableSector(const std::vector<Entry> &entries)
{
    std::vector<unsigned char> sector(512, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = 0x1BE + 16 * i;
        sector[at + 4] = entries[i].type;
        PutLe32(sector, at + 8, entries[i].start);
        PutLe32(sector, at + 12, entries[i].sectors);
    }
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

// A table as a damaged or hostile disk may carry it, with no volumes behind it: the MBR,
// and when `ebrAt` is not 0 the first EBR of the extended partition there.
void MakeTableImage(const std::string &path, const std::vector<Entry> &mbr, uint32_t ebrAt = 0,
                    const std::vector<Entry> &ebr = {})
{
    testimg::WriteFileBytes(path, 0, TableSector(mbr));
    if (ebrAt != 0)
        testimg::WriteFileBytes(path, uint64_t{ebrAt} * 512, TableSector(ebr));
    ASSERT_EQ(truncate(path.c_str(), off_t{kMediumSectors} * 512), 0);
}

off_t FileSize(const std::string &path)
{
    struct stat st = {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_size;
}

std::vector<MachineNote> ListNotes()
{
    std::vector<MachineNote> notes;
    for (uint32_t i = 0; i < MachineNoteCount(); ++i) {
        MachineNote note = {};
        EXPECT_EQ(MachineQueryNote(i, &note), 0u);
        notes.push_back(note);
    }
    return notes;
}

class AttachLimits : public MachineTest {};

// A medium with neither a table nor a FAT volume is a disk of its own, numbered in attach
// order, without drives: the drives of the disk after it are lettered as ever. Its notes
// say so, and where the bytes that fill no whole sector begin.
TEST_F(AttachLimits, BareMediumIsADiskWithoutDrivesAndNotes)
{
    const std::string bare = dir.file("zeros.img"), disk = dir.file("disk.img");
    testimg::WriteFileBytes(bare, 0, std::vector<unsigned char>(64 * 512 + 100, 0));
    testimg::MakeStandardDisk(disk);
    ASSERT_EQ(MachineAttachDisk(bare.c_str(), 0), 0u);
    ASSERT_EQ(MachineAttachDisk(disk.c_str(), 0), 0u);
    EXPECT_EQ(DeviceSummary(), "C:63+64197 D:64323+32067 1:0+64 2:0+96390");
    const MachineDevice one = ListDevices()[2];
    EXPECT_EQ(std::string(one.source), bare);
    EXPECT_EQ(std::string(one.tableType), "");
    EXPECT_EQ(one.partitionType, 0u);
    EXPECT_EQ(one.heads, 16u);  // the LBA-assist geometry of a small disk
    EXPECT_EQ(one.sectorsPerTrack, 63u);

    const std::vector<MachineNote> notes = ListNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].kind, MACHINE_NOTE_UNRECOGNISED);
    EXPECT_EQ(notes[0].startSector, 0u);
    EXPECT_EQ(notes[0].sectorCount, 64u);
    EXPECT_EQ(std::string(notes[0].text), bare + ": no partition table or FAT volume recognised, so it is a disk "
                                                 "without drives; libblkid recognises nothing on it");
    EXPECT_EQ(notes[1].kind, MACHINE_NOTE_TAIL);
    EXPECT_EQ(notes[1].startSector, 64u);
    EXPECT_EQ(notes[1].mediumSectors, 64u);
    EXPECT_EQ(std::string(notes[1].text),
              bare + ": its last 100 bytes cannot be reached: they do not fill a whole 512-byte sector");
}

TEST_F(AttachLimits, EntriesPastTheEndOfTheMediumAreClampedOrIgnored)
{
    constexpr uint32_t kExtended = 2048;
    constexpr uint32_t kHugeExtended = 0xFFFFF000;
    const struct Case {
        const char *name;
        std::vector<Entry> mbr;
        std::vector<Entry> ebr;
        uint32_t kind;       // of the one note the entry gives
        uint32_t partition;
        uint64_t start;      // where the drive lies when one is made
        uint64_t tableSectors;
    } cases[] = {
        {"primary runs past the end", {{0x06, 63, 1000000}}, {}, MACHINE_NOTE_CLAMPED, 1, 63, 1000000},
        {"primary start + size wraps 32 bits", {{0x06, 63, 0xFFFFFFF0}}, {}, MACHINE_NOTE_CLAMPED, 1, 63, 0xFFFFFFF0},
        {"primary starts past the end", {{0x06, 63, 1000}, {0x06, 70000, 100}}, {}, MACHINE_NOTE_IGNORED, 2, 70000,
         100},
        {"primary starts at the end", {{0x06, 63, 1000}, {0x0E, kMediumSectors, 100}}, {}, MACHINE_NOTE_IGNORED, 2,
         kMediumSectors, 100},
        {"logical runs past the end", {{0x06, 63, 1000}, {0x05, kExtended, kHugeExtended}}, {{0x06, 63, 100000}},
         MACHINE_NOTE_CLAMPED, 5, kExtended + 63, 100000},
        {"logical starts near 2^32", {{0x06, 63, 1000}, {0x05, kExtended, kHugeExtended}}, {{0x06, 0xFFFF0000, 256}},
         MACHINE_NOTE_IGNORED, 5, uint64_t{kExtended} + 0xFFFF0000, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MachineReset();
        const std::string path = dir.file("table.img");
        MakeTableImage(path, c.mbr, c.ebr.empty() ? 0 : kExtended, c.ebr);
        ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);

        const std::vector<MachineNote> notes = ListNotes();
        ASSERT_EQ(notes.size(), 1u);
        const MachineNote &note = notes[0];
        EXPECT_EQ(note.kind, c.kind);
        EXPECT_EQ(note.partition, c.partition);
        EXPECT_EQ(std::string(note.source), path);
        EXPECT_EQ(note.startSector, c.start);
        EXPECT_EQ(note.sectorCount, c.tableSectors);
        EXPECT_EQ(note.mediumSectors, kMediumSectors);
        const std::string text = note.text;
        EXPECT_EQ(text.find(path + ": partition " + std::to_string(c.partition) + " "), 0u) << text;
        EXPECT_NE(text.find(c.kind == MACHINE_NOTE_CLAMPED ? "clamped" : "ignored"), std::string::npos) << text;

        bool found = false;
        for (const MachineDevice &d : ListDevices()) {
            EXPECT_LE(d.startSector + d.sectorCount, kMediumSectors) << d.name;
            if (d.isPhysicalDisk || d.startSector != c.start)
                continue;
            found = true;
            EXPECT_EQ(d.sectorCount, kMediumSectors - c.start);
            EXPECT_EQ(d.clamped, 1u);
        }
        EXPECT_EQ(found, c.kind == MACHINE_NOTE_CLAMPED);
    }
    MachineReset();
    EXPECT_EQ(MachineNoteCount(), 0u);
    MachineNote note = {};
    EXPECT_EQ(MachineQueryNote(0, &note), ERROR_INVALID_PARAMETER);
}

// An MBR entry over the table's own sector, or over an earlier entry (primary or logical),
// would let a write to one drive land in the MBR or in another drive: it makes no drive.
// Ends are summed in 64 bits, so an entry whose end wraps 32 bits still overlaps.
TEST_F(AttachLimits, EntriesAtSectorZeroOrOverlappingMakeNoDrive)
{
    constexpr uint32_t kExtended = 2048;
    const struct Case {
        const char *name;
        std::vector<Entry> mbr;
        std::vector<Entry> ebr;
        const char *summary;
        std::vector<std::pair<uint32_t, std::string>> notes;  // kind and text after the path
    } cases[] = {
        {"primary at sector 0",
         {{0x06, 0, 1000}, {0x06, 4096, 1000}},
         {},
         "C:4096+1000 1:0+65536",
         {{MACHINE_NOTE_TABLE, "partition 1 ignored: it starts at sector 0, where the partition table lies"}}},
        {"primaries overlap",
         {{0x06, 63, 2000}, {0x0E, 1000, 2000}},
         {},
         "C:63+2000 1:0+65536",
         {{MACHINE_NOTE_TABLE, "partition 2 ignored: it overlaps partition 1"}}},
        {"logical overlaps a primary",
         {{0x06, 63, 4000}, {0x05, kExtended, 8192}},
         {{0x06, 63, 100}},
         "C:63+4000 1:0+65536",
         {{MACHINE_NOTE_TABLE, "partition 5 ignored: it overlaps partition 1"}}},
        {"empty slot at sector 0 under the others, as in an ISO image's hybrid MBR",
         {{0x00, 0, 60000}, {0xEF, 100, 50}, {0x06, 4096, 1000}},
         {},
         "C:4096+1000 1:0+65536",
         {}},
        {"end wraps 32 bits over a later entry",
         {{0x06, 63, 0xFFFFFFF0}, {0x06, 4096, 100}},
         {},
         "C:63+65473 1:0+65536",
         {{MACHINE_NOTE_TABLE, "partition 2 ignored: it overlaps partition 1"},
          {MACHINE_NOTE_CLAMPED, "partition 1 clamped to 65473 sectors"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MachineReset();
        const std::string path = dir.file("table.img");
        ::unlink(path.c_str());
        MakeTableImage(path, c.mbr, c.ebr.empty() ? 0 : kExtended, c.ebr);
        ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);
        EXPECT_EQ(DeviceSummary(), c.summary);
        const std::vector<MachineNote> notes = ListNotes();
        ASSERT_EQ(notes.size(), c.notes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].kind, c.notes[i].first);
            EXPECT_EQ(std::string(notes[i].text).find(path + ": " + c.notes[i].second), 0u) << notes[i].text;
        }
    }
}

// The geometry comes from the CHS values every entry agrees with; an entry's last sector
// is counted in 64 bits, so one whose end lies past 2^32 (its CHS clamped at cylinder
// 1023) still agrees instead of wrapping round to a small sector that agrees with none.
TEST_F(AttachLimits, GeometryFromEntriesEndingPast32Bits)
{
    std::vector<unsigned char> mbr = TableSector({{0x06, 63, 16065}, {0x06, 0xFFFFFF00, 0x200}});
    const unsigned char chs[][3] = {{1, 1, 0}, {0, 63, 1}, {254, 0xFF, 0xFF}, {254, 0xFF, 0xFF}};
    for (size_t i = 0; i < 4; ++i)
        std::copy(chs[i], chs[i] + 3, &mbr[0x1BE + 16 * (i / 2) + (i % 2 ? 5 : 1)]);
    const std::string path = dir.file("chs.img");
    testimg::WriteFileBytes(path, 0, mbr);
    ASSERT_EQ(truncate(path.c_str(), off_t{kMediumSectors} * 512), 0);
    ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);
    EXPECT_EQ(DeviceSummary(), "C:63+16065 1:0+65536");
    for (const MachineDevice &d : ListDevices()) {
        EXPECT_EQ(d.heads, 255u) << d.name;
        EXPECT_EQ(d.sectorsPerTrack, 63u) << d.name;
    }
}

TEST_F(AttachLimits, WellFormedDisksGiveNoNotes)
{
    testimg::MakeStandardDisk(dir.file("disk.img"));
    ASSERT_EQ(MachineAttachDisk(dir.file("disk.img").c_str(), 0), 0u);
    EXPECT_EQ(MachineNoteCount(), 0u);
    for (const MachineDevice &d : ListDevices())
        EXPECT_EQ(d.clamped, 0u) << d.name;
}

// Writes at and past the end of a clamped drive and of its disk: refused with 27, and the
// image keeps its size.
TEST_F(AttachLimits, TransfersPastTheEndOfTheMediumNeverGrowTheImage)
{
    const std::string path = dir.file("past.img");
    MakeTableImage(path, {{0x06, 63, 1000000}});
    ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);
    const std::vector<unsigned char> sector(512, 0x5A);
    const uint32_t driveEnd = static_cast<uint32_t>((kMediumSectors - 63) * 512);

    HFILE drive = 0;
    ASSERT_EQ(Open("C:", kWriteMode, &drive), 0u);
    for (uint32_t offset : {driveEnd, driveEnd - 256, driveEnd + 512 * 1000}) {
        SCOPED_TRACE(offset);
        ULONG position = 0, moved = 0;
        ASSERT_EQ(DosSetFilePtr(drive, static_cast<LONG>(offset), FILE_BEGIN, &position), 0u);
        EXPECT_EQ(DosWrite(drive, sector.data(), 512, &moved), ERROR_SECTOR_NOT_FOUND);
        EXPECT_EQ(moved, 0u);
    }
    ULONG position = 0, moved = 0;
    ASSERT_EQ(DosSetFilePtr(drive, static_cast<LONG>(driveEnd - 512), FILE_BEGIN, &position), 0u);
    EXPECT_EQ(DosWrite(drive, sector.data(), 512, &moved), 0u) << "the last sector of the medium is the drive's";
    DosClose(drive);
    EXPECT_EQ(FileSize(path), off_t{kMediumSectors} * 512);
    EXPECT_EQ(testimg::ReadFileBytes(path, (kMediumSectors - 1) * 512, 512), sector);
}

TEST_F(AttachLimits, OnlyRegularFilesAndBlockDevicesAreOpened)
{
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    for (const std::string &path : {fifo, dir.file("folder"), std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // In a child, so that an open that blocks ends the test instead of hanging it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(10);
            _exit(MachineAttachDisk(path.c_str(), MACHINE_READ_ONLY) == MACHINE_ERROR_NOT_A_MEDIUM ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the attach blocked or crashed";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    }
    EXPECT_EQ(ListDevices().size(), 0u);
}

TEST_F(AttachLimits, SixteenDisksNamedOneToAt)
{
    testimg::DiskSpec spec;
    spec.primaries = {{0x06, 20000, true}};
    const std::string path = dir.file("small.img");
    testimg::MakeDiskImage(path, spec);
    for (uint32_t n = 1; n <= MACHINE_MAX_DISKS; ++n)
        ASSERT_EQ(MachineAttachDisk(path.c_str(), MACHINE_READ_ONLY), 0u) << "disk " << n;
    EXPECT_EQ(MachineAttachDisk(path.c_str(), MACHINE_READ_ONLY), MACHINE_ERROR_TOO_MANY_DISKS);

    std::string disks, drives;
    for (const MachineDevice &d : ListDevices())
        (d.isPhysicalDisk ? disks : drives) += d.name;
    EXPECT_EQ(disks, "123456789:;<=>?@");
    EXPECT_EQ(drives, "CDEFGHIJKLMNOPQR");
    for (char name : disks) {
        SCOPED_TRACE(name);
        HFILE disk = 0;
        ASSERT_EQ(OpenDisk(name, &disk), 0u);
        CloseDisk(disk);
    }
    HFILE none = 0;
    EXPECT_EQ(OpenDisk('0', &none), ERROR_INVALID_DRIVE);
    EXPECT_EQ(OpenDisk('A', &none), ERROR_INVALID_DRIVE);
    EXPECT_EQ(Open("@:", kQueryMode, &none), ERROR_INVALID_DRIVE) << "a disk name is no drive";
}

TEST_F(AttachLimits, DrivesBeyondZAreRefusedAndNothingIsAdded)
{
    testimg::DiskSpec first;
    first.primaries = {{0x06, 20000, true}};
    first.logicals.assign(22, {0x01, 2000});
    testimg::MakeDiskImage(dir.file("first.img"), first);
    ASSERT_EQ(MachineAttachDisk(dir.file("first.img").c_str(), 0), 0u);  // C: to Y:
    const std::string before = DeviceSummary();

    testimg::DiskSpec second;
    second.primaries = {{0x06, 20000, true}, {0x06, 20000}};
    testimg::MakeDiskImage(dir.file("second.img"), second);
    EXPECT_EQ(MachineAttachDisk(dir.file("second.img").c_str(), 0), MACHINE_ERROR_NO_DRIVE_LETTER);
    EXPECT_EQ(DeviceSummary(), before);

    second.primaries.pop_back();
    testimg::MakeDiskImage(dir.file("second.img"), second);
    ASSERT_EQ(MachineAttachDisk(dir.file("second.img").c_str(), 0), 0u);
    EXPECT_EQ(ListDevices()[23].name, 'Z');
}

TEST_F(AttachLimits, EveryAttachCodeHasItsOwnText)
{
    const uint32_t codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY,
                              ERROR_WRITE_PROTECT, ERROR_NOT_READY, ERROR_NOT_DOS_DISK, ERROR_READ_FAULT,
                              ERROR_WRITE_FAULT, ERROR_SHARING_VIOLATION, ERROR_INVALID_PARAMETER,
                              MACHINE_ERROR_TOO_MANY_DISKS, MACHINE_ERROR_NO_DRIVE_LETTER,
                              MACHINE_ERROR_NOT_A_MEDIUM, MACHINE_ERROR_EMPTY_MEDIUM};
    std::set<std::string> texts;
    for (uint32_t code : codes) {
        ASSERT_NE(MachineAttachErrorText(code), nullptr) << code;
        texts.insert(MachineAttachErrorText(code));
    }
    EXPECT_EQ(texts.size(), std::size(codes));
    EXPECT_EQ(std::string(MachineAttachErrorText(MACHINE_ERROR_TOO_MANY_DISKS)),
              "too many disks: at most 16 can be attached");
    EXPECT_EQ(std::string(MachineAttachErrorText(MACHINE_ERROR_NO_DRIVE_LETTER)),
              "no drive letter left: drives end at Z:");
    EXPECT_NE(MachineAttachErrorText(12345), nullptr);
}

}  // namespace
