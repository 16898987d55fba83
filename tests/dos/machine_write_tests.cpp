// SPDX-License-Identifier: Apache-2.0
// The machine's long write: many pieces, one journal entry, one undo; the write rules
// refuse before anything is written; a stop leaves the pieces before it and the entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "journal_fixture.h"
#include "machine_journal.h"
#include "machine_write.h"

namespace {

using namespace dostest;

// Drive C: of the standard disk, its journal in the test's folder.
class LongWrite : public MachineTest {
protected:
    // More than two of the write's 4 MiB pieces; every sector differs from its neighbours.
    static constexpr uint64_t kFirst = 100;
    // With 512-byte sectors, each 4 MiB piece is 8192 sectors, so 20000 sectors go out as 8192,
    // 8192 and 3616.
    static constexpr uint64_t kCount = 20000;
    // Where C: starts on the standard disk; adding it turns drive sectors into the image file's
    // offsets.
    static constexpr uint64_t kDriveStart = 63;

    void SetUp() override
    {
        MachineTest::SetUp();
        // Journal limited to 64 MiB, enough to hold the old contents of the whole 20000-sector
        // range.
        MachineJournalConfigure(dir.file("journal").c_str(), uint64_t(64) << 20);
        testimg::MakeStandardDisk(image);
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    }
    void TearDown() override
    {
        MachineTest::TearDown();
        MachineJournalConfigure("", 0);
    }

    Bytes Range(uint64_t first, uint64_t count) const
    {
        return testimg::ReadFileBytes(image, (kDriveStart + first) * kSectorSize, count * kSectorSize);
    }

    Bytes Data() const
    {
        Bytes data(kCount * kSectorSize);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(i / kSectorSize * 31 + i);
        return data;
    }

    const std::string image = dir.file("disk.img");
};

int StopAfterFirstPiece(uint64_t, void *calls)
{
    // Returns nonzero on its very first call, so the write stops after the first progress report,
    // that is, after the first piece.
    return ++*static_cast<int *>(calls) >= 1;
}

TEST_F(LongWrite, ManyPiecesAreOneEntryThatOneUndoReverts)
{
    const Bytes before = WholeFile(image);
    const Bytes data = Data();
    std::vector<uint64_t> reported;
    // Records each cumulative count reported; three pieces should give at least three reports,
    // rising, the last being kCount.
    const auto progress = [](uint64_t done, void *seen) {
        static_cast<std::vector<uint64_t> *>(seen)->push_back(done);
        return 0;
    };
    ASSERT_EQ(MachineWriteSectors("c:", kFirst, kCount, data.data(), progress, &reported), 0u);
    EXPECT_EQ(Range(kFirst, kCount), data);
    EXPECT_GE(reported.size(), 3u);
    EXPECT_EQ(reported.back(), kCount);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));

    const std::vector<Shown> entries = History();
    ASSERT_EQ(entries.size(), 1u);
    // The entry counts in disk sectors: 63 + 100 = 163, not 100.
    EXPECT_EQ(entries[0].firstSector, kDriveStart + kFirst) << "sectors of the medium";
    EXPECT_EQ(entries[0].sectorCount, kCount);
    ASSERT_EQ(MachineJournalUndo(entries[0].number, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(WholeFile(image), before);
}

TEST_F(LongWrite, AStopLeavesThePiecesBeforeItAndTheEntryCoversThemAll)
{
    const Bytes before = testimg::ReadFileBytes(image, 0, (kDriveStart + kFirst + kCount) * kSectorSize);
    const Bytes data = Data();
    int calls = 0;
    ASSERT_EQ(MachineWriteSectors("C:", kFirst, kCount, data.data(), StopAfterFirstPiece, &calls),
              MACHINE_WRITE_STOPPED);
    // 8192 sectors: the first 4 MiB piece, as 4 MiB / 512 bytes.
    const size_t written = size_t(8192) * kSectorSize;
    EXPECT_EQ(Range(kFirst, 8192), Bytes(data.begin(), data.begin() + written));
    EXPECT_EQ(Range(kFirst + 8192, kCount - 8192),
              Bytes(before.begin() + (kDriveStart + kFirst) * kSectorSize + written, before.end()))
        << "the pieces after the stop never went out";
    const std::vector<Shown> entries = History();
    ASSERT_EQ(entries.size(), 1u);
    // The entry still covers all 20000 sectors, although only the first piece was written.
    EXPECT_EQ(entries[0].sectorCount, kCount);
    ASSERT_EQ(MachineJournalUndo(entries[0].number, 0, nullptr), MACHINE_UNDO_DONE);
    EXPECT_EQ(testimg::ReadFileBytes(image, 0, before.size()), before);
}

TEST_F(LongWrite, RefusalsWriteNothing)
{
    const Bytes before = WholeFile(image);
    const Bytes data = Data();
    // Outside C:, the disk's own sectors are nobody's.
    ASSERT_EQ(MachineWriteSectors("1:", 1, 1, before.data() + kSectorSize, nullptr, nullptr), 0u);
    HFILE held = 0;
    // A handle that denies others writing to C:, which the first two cases run into.
    ASSERT_EQ(Open("C:", kReadMode, &held), 0u);  // denies writing
    struct Case {
        const char *device;
        uint64_t first, count;
        const void *data;
        APIRET expected;
    };
    const Case cases[] = {
        {"C:", kFirst, kCount, data.data(), ERROR_SHARING_VIOLATION},
        {"1:", kDriveStart + kCount, 1, data.data(), ERROR_SHARING_VIOLATION},  // inside C: through the disk
        {"Z:", 0, 1, data.data(), ERROR_INVALID_DRIVE},
        {"D:", 32067 - 10, 11, data.data(), ERROR_SECTOR_NOT_FOUND},
        {"D:", UINT64_MAX, 2, data.data(), ERROR_SECTOR_NOT_FOUND},
        {"D:", 0, 1, nullptr, ERROR_INVALID_PARAMETER},
        {nullptr, 0, 1, data.data(), ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device ? c.device : "null");
        EXPECT_EQ(MachineWriteSectors(c.device, c.first, c.count, c.data, nullptr, nullptr), c.expected);
    }
    ASSERT_EQ(DosClose(held), 0u);
    EXPECT_EQ(WholeFile(image), before);
    EXPECT_TRUE(History().empty()) << "sector 1 was written with what it held";
}

TEST_F(LongWrite, AReadOnlyDiskRefuses)
{
    MachineReset();
    // Reattached read-only: the write is refused with ERROR_WRITE_PROTECT and, as the empty
    // history shows, no journal entry is made.
    ASSERT_EQ(MachineAttachDisk(image.c_str(), MACHINE_READ_ONLY), 0u);
    const Bytes data = Data();
    EXPECT_EQ(MachineWriteSectors("C:", kFirst, 1, data.data(), nullptr, nullptr), ERROR_WRITE_PROTECT);
    EXPECT_TRUE(History().empty());
}

}  // namespace
