// SPDX-License-Identifier: Apache-2.0
// Where a journal entry says a write went: the drive or disk it was addressed to and its
// sector there, beside the medium's own sector, also for records written before entries
// kept that; and, on media of 4096-byte sectors, the whole sector a write of part of it
// rewrites, so that an undo puts all of it back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gpt_images.h"
#include "journal_fixture.h"
#include "loop_device.h"

namespace {

using namespace dostest;

struct Addressed {
    uint64_t number;
    char device;
    uint64_t deviceSector;
    uint64_t firstSector;
    uint64_t sectorCount;
    uint32_t state;
};

std::vector<Addressed> AddressedHistory()
{
    std::vector<Addressed> shown;
    EXPECT_EQ(MachineJournalVisit(
                  nullptr, 0,
                  [](const MachineJournalEntry *e, void *context) {
                      static_cast<std::vector<Addressed> *>(context)->push_back(
                          {e->number, e->device, e->deviceSector, e->firstSector, e->sectorCount, e->state});
                      return 0;
                  },
                  &shown),
              0u);
    return shown;
}

APIRET WriteDrive(const char *drive, uint32_t sector, const Bytes &data)
{
    HFILE h = 0;
    if (APIRET rc = Open(drive, kWriteMode, &h))
        return rc;
    ULONG position = 0, moved = 0;
    APIRET rc = DosSetFilePtr(h, LONG(sector * kSectorSize), FILE_BEGIN, &position);
    if (rc == 0)
        rc = DosWrite(h, data.data(), ULONG(data.size()), &moved);
    DosClose(h);
    return rc;
}

uint32_t Crc32c(const unsigned char *data, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
    }
    return ~crc;
}

void PutLe32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The segment's only record rewritten as records were before they kept the address: no
// flag, no address after the identity, lengths and checksum made right again.
void StripAddress(const std::string &segment)
{
    Bytes record = WholeFile(segment);
    ASSERT_EQ(Le32(record.data() + 4), record.size()) << "one record";
    ASSERT_EQ(Le32(record.data() + 12), 1u) << "it keeps an address";
    const size_t address = 56 + Le16(record.data() + 44) + Le16(record.data() + 46);
    record.erase(record.begin() + long(address), record.begin() + long(address + 24));
    const uint32_t length = uint32_t(record.size());
    PutLe32(record.data() + 4, length);
    PutLe32(record.data() + 12, 0);
    PutLe32(record.data() + length - 12, length);
    PutLe32(record.data() + 8, Crc32c(record.data() + 12, length - 12));
    ASSERT_EQ(truncate(segment.c_str(), 0), 0);
    testimg::WriteFileBytes(segment, 0, record);
}

class JournalAddress : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        MachineJournalConfigure(journal.c_str(), 0);
    }
    void TearDown() override
    {
        MachineTest::TearDown();
        MachineJournalConfigure("", 0);
    }
    Bytes ImageSectors(uint64_t sector, uint32_t count) const
    {
        return testimg::ReadFileBytes(image, sector * kSectorSize, uint64_t(count) * kSectorSize);
    }

    std::string journal = dir.file("journal");
    std::string image = dir.file("disk.img");
};

// C: starts at sector 63: its sector 500 is the disk's 563, and an undo names it as the
// write it undoes did.
TEST_F(JournalAddress, EntryNamesTheDriveAndItsSectorBesideTheDisksSector)
{
    testimg::MakeStandardDisk(image);
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    const Bytes original = ImageSectors(563, 2);
    ASSERT_EQ(WriteDrive("C:", 500, Filled(2, 0xC5)), 0u);

    std::vector<Addressed> shown = AddressedHistory();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].device, 'C');
    EXPECT_EQ(shown[0].deviceSector, 500u);
    EXPECT_EQ(shown[0].firstSector, 563u);
    EXPECT_EQ(shown[0].sectorCount, 2u);

    MachineReset();
    EXPECT_EQ(MachineJournalUndo(1, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(ImageSectors(563, 2), original);
    shown = AddressedHistory();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].device, 'C') << "the undo names the drive of the write it undid";
    EXPECT_EQ(shown[0].deviceSector, 500u);
    EXPECT_EQ(shown[0].firstSector, 563u);
}

// A record written before entries named their drive: listed by the medium's sector
// alone, and undone as before.
TEST_F(JournalAddress, RecordFromBeforeAddressesIsListedAndUndone)
{
    testimg::MakeFloppyImage(image);
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    const Bytes original = ImageSectors(20, 1);
    ASSERT_EQ(WriteDrive("A:", 20, Filled(1, 0xA0)), 0u);
    MachineReset();
    StripAddress(journal + "/segment-0000000000000001.tvj");

    const std::vector<Addressed> shown = AddressedHistory();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].device, 0);
    EXPECT_EQ(shown[0].firstSector, 20u);
    EXPECT_EQ(shown[0].sectorCount, 1u);
    EXPECT_EQ(shown[0].state, MACHINE_JOURNAL_WRITTEN);
    EXPECT_EQ(MachineJournalUndo(1, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(ImageSectors(20, 1), original);
}

// A 4Kn disk, as an image declared so and as a loop device of 4096-byte sectors, C: at
// its 512-byte sector 2048. One 512-byte sector written inside a 4 KiB one: the whole
// 4 KiB goes to the journal, so damage to the rest of it (what a write of the whole
// sector cut short would leave) is seen by the undo, and put right by a forced one.
TEST_F(JournalAddress, PartOfA4096ByteSectorIsJournaledWhole)
{
    const std::string missing = testimg::MissingGptTool();
    if (!missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    const std::string why = testimg::MakeGptImage(image, 64ull << 20, {{256, 4096, testimg::FileSystemKind::Fat16}}, 4096);
    if (!why.empty())
        GTEST_SKIP() << "no 4Kn image: " << why;
    constexpr uint64_t kUnit = 2056;  // the 4 KiB sector holding C:'s sector 9
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop device" : "declared image");
        ASSERT_EQ(MachineJournalConfigure(dir.file(loop ? "loop-journal" : "image-journal").c_str(), 0), 0u);
        std::unique_ptr<testimg::LoopDevice> device;
        if (loop) {
            std::string whyNot;
            device = testimg::LoopDevice::Attach(image, &whyNot, 4096);
            if (!device) {
                std::printf("loop device case left out: %s\n", whyNot.c_str());
                continue;
            }
            ASSERT_EQ(MachineAttachDisk(device->path().c_str(), 0), 0u);
        } else {
            ASSERT_EQ(MachineAttachDisk(image.c_str(), MACHINE_SECTOR_SIZE_4096), 0u);
        }
        const Bytes original = ImageSectors(kUnit, 8);
        ASSERT_EQ(WriteDrive("C:", 9, Filled(1, 0x4B)), 0u);
        const std::vector<Addressed> shown = AddressedHistory();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].device, 'C');
        EXPECT_EQ(shown[0].deviceSector, 9u);
        EXPECT_EQ(shown[0].firstSector, kUnit + 1) << "listed as it was asked for";
        EXPECT_EQ(shown[0].sectorCount, 1u);
        MachineReset();

        const std::string medium = loop ? device->path() : image;
        testimg::WriteFileBytes(medium, kUnit * kSectorSize, Filled(1, 0xEE));
        testimg::WriteFileBytes(medium, (kUnit + 7) * kSectorSize, Filled(1, 0xEE));
        MachineJournalUndoReport report{};
        EXPECT_EQ(MachineJournalUndo(1, 0, &report), MACHINE_UNDO_CHANGED);
        ASSERT_EQ(report.changedCount, 2u);
        EXPECT_EQ(report.changedSectors[0], kUnit);
        EXPECT_EQ(report.changedSectors[1], kUnit + 7);
        EXPECT_EQ(MachineJournalUndo(1, MACHINE_UNDO_FORCE, &report), MACHINE_UNDO_DONE);
        EXPECT_EQ(ImageSectors(kUnit, 8), original);
        MachineReset();
    }
}

}  // namespace
