// SPDX-License-Identifier: Apache-2.0
// GPT disks: which partitions become drives, with what type byte and name; a hybrid MBR
// and damaged tables attached with what can be trusted; 4096-byte sectored images.
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "device_parameter_layout.h"
#include "dos_test_support.h"
#include "gpt_images.h"
#include "mbr_layout.h"

namespace {

using namespace dostest;
using testimg::FileSystemKind;
using testimg::GptPartitionSpec;

constexpr uint64_t kMiB = 2048;  // 512-byte sectors

class GptDisk : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        const std::string missing = testimg::MissingGptTool();
        if (!missing.empty())
            GTEST_SKIP() << missing << " is not installed";
    }
    const MachineDevice *Find(char name)
    {
        devices = ListDevices();
        for (const MachineDevice &d : devices)
            if (d.name == name)
                return &d;
        return nullptr;
    }
    std::vector<MachineNote> Notes()
    {
        std::vector<MachineNote> notes(MachineNoteCount());
        for (uint32_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(MachineQueryNote(i, &notes[i]), 0u);
        return notes;
    }
    std::vector<unsigned char> ReadDrive(const char *name, uint32_t sector)
    {
        std::vector<unsigned char> data(512);
        HFILE h = 0;
        EXPECT_EQ(Open(name, kReadMode, &h), 0u) << name;
        ULONG position = 0, got = 0;
        EXPECT_EQ(DosSetFilePtr(h, LONG(sector * 512), FILE_BEGIN, &position), 0u);
        EXPECT_EQ(DosRead(h, data.data(), 512, &got), 0u);
        DosClose(h);
        return data;
    }
    std::vector<MachineDevice> devices;
};

// Every file system the machine makes drives of, beside partitions it leaves alone, on a
// GPT disk attached after an MBR disk: letters follow the MBR rules with the GPT's
// partitions as primaries, none active.
TEST_F(GptDisk, FileSystemsMakeDrivesWithTheirMbrTypeBytes)
{
    const std::string mbr = dir.file("mbr.img");
    const std::string gpt = dir.file("gpt.img");
    const auto placed = testimg::MakeStandardDisk(mbr);
    const std::vector<GptPartitionSpec> parts = {
        {1 * kMiB, 64 * kMiB, FileSystemKind::Fat32, testimg::kEfiSystemGuid},
        {65 * kMiB, 16 * kMiB, FileSystemKind::Fat16},
        {81 * kMiB, 40 * kMiB, FileSystemKind::Fat16},
        {121 * kMiB, 4 * kMiB, FileSystemKind::Fat12},
        {125 * kMiB, 16 * kMiB, FileSystemKind::Ntfs},
        {141 * kMiB, 16 * kMiB, FileSystemKind::Exfat},
        {157 * kMiB, 8 * kMiB, FileSystemKind::None, testimg::kLinuxFilesystemGuid},
        {165 * kMiB, 8 * kMiB, FileSystemKind::Fat16, testimg::kLinuxFilesystemGuid},
    };
    ASSERT_EQ(testimg::MakeGptImage(gpt, 200 * kMiB * 512, parts), "");
    ASSERT_EQ(MachineAttachDisk(mbr.c_str(), 0), 0u);
    ASSERT_EQ(MachineAttachDisk(gpt.c_str(), 0), 0u);

    const struct {
        char letter;
        uint64_t start, sectors;
        uint32_t type;
        const char *typeName;
    } cases[] = {
        {'C', placed[0].start, placed[0].sectors, 0x06, ""},
        {'D', parts[0].start, parts[0].sectors, 0x0B, "EFI System"},
        {'E', placed[1].start, placed[1].sectors, 0x06, ""},
        {'F', parts[1].start, parts[1].sectors, 0x04, "Microsoft basic data"},
        {'G', parts[2].start, parts[2].sectors, 0x06, "Microsoft basic data"},
        {'H', parts[3].start, parts[3].sectors, 0x01, "Microsoft basic data"},
        {'I', parts[4].start, parts[4].sectors, 0x07, "Microsoft basic data"},
        {'J', parts[5].start, parts[5].sectors, 0x07, "Microsoft basic data"},
        {'K', parts[7].start, parts[7].sectors, 0x04, "Linux filesystem"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + ":");
        const MachineDevice *d = Find(c.letter);
        ASSERT_NE(d, nullptr) << DeviceSummary();
        EXPECT_EQ(d->startSector, c.start);
        EXPECT_EQ(d->sectorCount, c.sectors);
        EXPECT_EQ(d->partitionType, c.type);
        EXPECT_STREQ(d->partitionTypeName, c.typeName);
        EXPECT_EQ(d->hiddenSectors, c.start);
        EXPECT_EQ(d->sectorSize, 512u);
        EXPECT_STREQ(d->tableType, "");
        EXPECT_EQ(d->beyondDiskReach, 0u);
        // The drive's device parameters carry the same type byte and its hidden sectors.
        const char name[] = {c.letter, ':', '\0'};
        std::vector<unsigned char> record(BIOS_PARAMETER_BLOCK_SIZE);
        HFILE h = 0;
        ASSERT_EQ(Open(name, kQueryMode, &h), 0u);
        EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, record.data(), ULONG(record.size())), 0u);
        DosClose(h);
        EXPECT_EQ(record[kDrivePartitionTypeAt], c.type);
        EXPECT_EQ(record[kDriveStartBeyond32BitsAt], 0);
        EXPECT_EQ(Le32(&record[kDriveHiddenSectorsAt]), c.start);
    }
    EXPECT_EQ(Find('L'), nullptr) << "the partition without a known file system is no drive";
    ASSERT_NE(Find('1'), nullptr);
    EXPECT_STREQ(Find('1')->tableType, "mbr");
    ASSERT_NE(Find('2'), nullptr);
    EXPECT_STREQ(Find('2')->tableType, "gpt");
    EXPECT_EQ(MachineNoteCount(), 0u);

    // The drives' bytes are the file systems' own: the FAT32 boot sector of D: and the
    // NTFS one of I:.
    const auto fat32 = ReadDrive("D:", 0);
    EXPECT_EQ(0, std::memcmp(&fat32[82], "FAT32   ", 8));
    EXPECT_EQ(ReadDrive("D:", 0), testimg::ReadFileBytes(gpt, parts[0].start * 512, 512));
    EXPECT_EQ(0, std::memcmp(&ReadDrive("I:", 0)[3], "NTFS    ", 8));
    EXPECT_EQ(0, std::memcmp(&ReadDrive("J:", 0)[3], "EXFAT   ", 8));
}

// The disk's sector 0 is the protective MBR as the tool wrote it: one EE entry over the
// disk, read through a disk handle like any MBR.
TEST_F(GptDisk, ProtectiveMbrReadsAsItIs)
{
    const std::string gpt = dir.file("gpt.img");
    ASSERT_EQ(testimg::MakeGptImage(gpt, 64 * kMiB * 512, {{kMiB, 8 * kMiB, FileSystemKind::Fat16}}), "");
    ASSERT_EQ(MachineAttachDisk(gpt.c_str(), 0), 0u);
    HFILE disk = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    std::vector<unsigned char> sector(512);
    const auto packet = TrackPacket(0, 0, 0, 1, 63);
    ASSERT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, sector.data(), 512,
                    const_cast<unsigned char *>(packet.data()), ULONG(packet.size())),
              0u);
    CloseDisk(disk);
    EXPECT_EQ(sector, testimg::ReadFileBytes(gpt, 0, 512));
    EXPECT_EQ(sector[kPartitionTableOffset + kEntryType], kTypeGptProtective);
    EXPECT_EQ(Le32(&sector[kPartitionTableOffset + kEntryStartSector]), 1u);
    EXPECT_EQ(sector[kBootSignatureOffset], kBootSignatureFirst);
}

// Patches the primary GPT's header CRC, so that only the backup can be trusted.
void DamagePrimaryHeader(const std::string &image)
{
    auto header = testimg::ReadFileBytes(image, 512, 92);
    header[16] ^= 0xFF;
    testimg::WriteFileBytes(image, 512 + 16, {header[16]});
}

// Each damage leaves the drives that can be trusted and a note of kind TABLE that says
// what was left out.
TEST_F(GptDisk, UntrustedTablesAttachWithWhatCanBeTrusted)
{
    const std::vector<GptPartitionSpec> parts = {{kMiB, 8 * kMiB, FileSystemKind::Fat16},
                                                 {9 * kMiB, 8 * kMiB, FileSystemKind::Fat12}};
    const struct {
        const char *name;
        void (*damage)(const std::string &image);
        const char *noteText;
    } cases[] = {
        {"hybrid",
         [](const std::string &image) {
             ASSERT_EQ(testimg::RunTool("sgdisk -h 1:2 " + testimg::ShellQuoted(image)), 0);
         },
         "hybrid MBR: its entries besides the GPT protective one"},
        {"primary", DamagePrimaryHeader, "primary GPT damaged (bad header or entry CRC): the backup GPT at sector 65535 was used"},
        {"entries",
         [](const std::string &image) {
             // One byte of entry 1's name: the entry array's CRC no longer matches.
             const auto byte = testimg::ReadFileBytes(image, 1024 + 56, 1);
             testimg::WriteFileBytes(image, 1024 + 56, {static_cast<unsigned char>(byte[0] ^ 0x20)});
         },
         "primary GPT damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MachineReset();
        const std::string image = dir.file(std::string(c.name) + ".img");
        ASSERT_EQ(testimg::MakeGptImage(image, 32 * kMiB * 512, parts), "");
        c.damage(image);
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
        EXPECT_EQ(DeviceSummary(), "C:2048+16384 D:18432+16384 1:0+65536");
        const auto notes = Notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].kind, MACHINE_NOTE_TABLE);
        EXPECT_EQ(std::string(notes[0].text).find(image + ": " + c.noteText), 0u) << notes[0].text;
    }
}

// Entries whose CRCs check out yet that no tool would write: one overlapping an earlier
// entry, one beyond the usable area (which libblkid drops without a word).
TEST_F(GptDisk, EntriesThatOverlapOrLieOutsideTheTableAreNoted)
{
    const std::string image = dir.file("entries.img");
    ASSERT_EQ(testimg::MakeGptImage(image, 32 * kMiB * 512,
                                    {{kMiB, 8 * kMiB, FileSystemKind::Fat16},
                                     {9 * kMiB, 8 * kMiB, FileSystemKind::Fat16},
                                     {17 * kMiB, 8 * kMiB, FileSystemKind::Fat16}}),
              "");
    ASSERT_EQ(testimg::RewriteGptEntry(image, 2, 5 * kMiB, 13 * kMiB - 1), "");
    ASSERT_EQ(testimg::RewriteGptEntry(image, 3, 30 * kMiB, 40 * kMiB - 1), "");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    EXPECT_EQ(DeviceSummary(), "C:2048+16384 1:0+65536");
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].kind, MACHINE_NOTE_TABLE);
    EXPECT_EQ(notes[0].partition, 3u);
    EXPECT_EQ(std::string(notes[0].text), image + ": GPT partition 3 ignored: its sectors 61440 to 81919 lie outside "
                                                  "the table's usable area (2048 to 65502)");
    EXPECT_EQ(notes[1].kind, MACHINE_NOTE_TABLE);
    EXPECT_EQ(std::string(notes[1].text), image + ": GPT partition 2 ignored: it overlaps partition 1");
}

// An entry whose last LBA lies before its first passes libblkid's usable-area check with
// a size that wraps round; it makes no drive (which would run over the backup GPT to the
// end of the disk), and the note says why.
TEST_F(GptDisk, EntryEndingBeforeItStartsIsIgnored)
{
    const std::string image = dir.file("reversed.img");
    ASSERT_EQ(testimg::MakeGptImage(image, 32 * kMiB * 512,
                                    {{kMiB, 8 * kMiB, FileSystemKind::Fat16}, {9 * kMiB, 8 * kMiB, FileSystemKind::Fat16}}),
              "");
    ASSERT_EQ(testimg::RewriteGptEntry(image, 2, 9 * kMiB, 9 * kMiB - 2), "");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    EXPECT_EQ(DeviceSummary(), "C:2048+16384 1:0+65536");
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, MACHINE_NOTE_TABLE);
    EXPECT_EQ(notes[0].partition, 2u);
    EXPECT_EQ(std::string(notes[0].text),
              image + ": GPT partition 2 ignored: its last LBA 18430 lies before its first, 18432");
}

// The primary table is used when the backup is gone or damaged; the note says so, since
// a tool that repairs a GPT from its backup no longer can.
TEST_F(GptDisk, MissingOrDamagedBackupIsNoted)
{
    const uint64_t lastSector = 32 * kMiB - 1;
    const struct {
        const char *name;
        uint64_t offset;  // of the byte changed
        unsigned char value;
    } cases[] = {
        {"header gone", lastSector * 512, 0},
        {"header CRC", lastSector * 512 + 16, 0x5A},
        {"entry array", (lastSector - 32) * 512 + 56, 0x5A},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MachineReset();
        const std::string image = dir.file("backup.img");
        ::unlink(image.c_str());
        ASSERT_EQ(testimg::MakeGptImage(image, 32 * kMiB * 512, {{kMiB, 8 * kMiB, FileSystemKind::Fat16}}), "");
        testimg::WriteFileBytes(image, c.offset, {c.value});
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
        EXPECT_EQ(DeviceSummary(), "C:2048+16384 1:0+65536");
        const auto notes = Notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].kind, MACHINE_NOTE_TABLE);
        EXPECT_EQ(std::string(notes[0].text).find(image + ": backup GPT missing or damaged (no header with good CRCs "
                                                          "at sector 65535): the primary GPT was used"),
                  0u)
            << notes[0].text;
    }
}

// A 4Kn image counts its table in 4096-byte sectors: declared by the flag, or found by
// its GPT header at byte 4096. Either way the machine addresses it in 512-byte sectors
// and takes its geometry for them.
TEST_F(GptDisk, FourKImageIsAddressedInSmallSectors)
{
    const std::string image = dir.file("4kn.img");
    const std::string why = testimg::MakeGptImage(image, 64ull << 20, {{256, 4096, FileSystemKind::Fat16}}, 4096);
    if (!why.empty())
        GTEST_SKIP() << "no 4Kn image: " << why;
    for (uint32_t flags : {0u, uint32_t(MACHINE_SECTOR_SIZE_4096)}) {
        SCOPED_TRACE(flags);
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(image.c_str(), flags), 0u);
        EXPECT_EQ(DeviceSummary(), "C:2048+32768 1:0+131072");
        const MachineDevice *c = Find('C');
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->sectorSize, 4096u);
        EXPECT_EQ(c->partitionType, 0x04u);
        EXPECT_EQ(c->heads, 16u) << "LBA assist for 64 MiB of 512-byte sectors";
        EXPECT_EQ(c->sectorsPerTrack, 63u);
        EXPECT_EQ(0, std::memcmp(&ReadDrive("C:", 0)[54], "FAT16   ", 8));
    }

    // Declared as 512-byte sectors, the image is taken at the user's word: a disk without
    // the GPT's drives, and a note of what was not read.
    MachineReset();
    ASSERT_EQ(MachineAttachDisk(image.c_str(), MACHINE_SECTOR_SIZE_512), 0u);
    EXPECT_EQ(DeviceSummary(), "1:0+131072");
    const MachineDevice *disk = Find('1');
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->sectorSize, 512u);
    bool noted = false;
    for (const MachineNote &note : Notes())
        noted = noted || std::string(note.text) == image + ": its GPT header stands at byte 4096, as on a disk of "
                                                           "4096-byte sectors, but 512-byte sectors were declared: "
                                                           "the GPT was not read";
    EXPECT_TRUE(noted);
}

}  // namespace
