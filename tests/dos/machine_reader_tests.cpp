// SPDX-License-Identifier: Apache-2.0
// The machine's long-stretch reader (machine_read.h): whole drives and disks read in
// blocks equal the image's bytes, on image files, on loop devices through direct I/O and
// on a medium with a bad sector, which is zero-filled and counted while the rest is read.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "dos_test_support.h"
#include "loop_device_fixture.h"
#include "machine_read.h"
#include "sector_size.h"

namespace {

using namespace dostest;
using Bytes = std::vector<unsigned char>;

// Lets a Reader close itself through MachineCloseReader when it leaves scope, including when an
// ASSERT returns from the test early.
struct CloseReader {
    void operator()(MachineReader *reader) const { MachineCloseReader(reader); }
};
using Reader = std::unique_ptr<MachineReader, CloseReader>;

// A failed open is recorded as a test failure but not fatal here, so the returned Reader may be
// null; callers that go on to read check it with ASSERT_TRUE. sectorCount may be null when the
// size is not needed.
Reader OpenReader(const char *device, uint64_t *sectorCount = nullptr)
{
    MachineReader *reader = nullptr;
    EXPECT_EQ(MachineOpenReader(device, &reader, sectorCount), 0u) << device;
    return Reader(reader);
}

// Every sector of the image says its number, so a read from the wrong place shows.
void StampSectors(const std::string &image)
{
    // Writes each sector's number as 8 bytes at byte 256 of that sector and leaves the rest as the
    // image had it; a trailing part sector, if any, is left unstamped because the loop bound
    // rounds down.
    const int fd = ::open(image.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    for (uint64_t sector = 0; sector < uint64_t(st.st_size) / kSectorSize; ++sector)
        ASSERT_EQ(::pwrite(fd, &sector, sizeof sector, off_t(sector * kSectorSize + 256)), ssize_t(sizeof sector));
    ::close(fd);
}

// The whole device in blocks of `blockSectors` (the last one shorter) into `out`, which
// may lie anywhere in memory; the sectors no read could return are added up.
void ReadWhole(const char *device, uint32_t blockSectors, unsigned char *out, uint32_t *unreadable)
{
    uint64_t sectors = 0;
    const Reader reader = OpenReader(device, &sectors);
    ASSERT_TRUE(reader);
    *unreadable = 0;
    // Each block starts `blockSectors` after the last and lands at the same sector offset in
    // `out`, so the blocks fill `out` end to end.
    for (uint64_t sector = 0; sector < sectors; sector += blockSectors) {
        // The last block is cut to what is left: with 10 sectors in blocks of 7, this reads 7 at
        // sector 0, then 3 at sector 7.
        const uint32_t count = uint32_t(std::min<uint64_t>(blockSectors, sectors - sector));
        uint32_t skipped = 0;
        ASSERT_EQ(MachineReadSectors(reader.get(), sector, count, out + sector * kSectorSize, &skipped), 0u)
            << device << " at " << sector;
        *unreadable += skipped;
    }
}

MachineDevice Listed(char name)
{
    for (const MachineDevice &d : ListDevices())
        if (d.name == name)
            return d;
    // After the failure is recorded, a zeroed device is returned so the test can run on and report
    // its other checks.
    ADD_FAILURE() << "no device " << name;
    return {};
}

class Reading : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        testimg::MakeStandardDisk(image);
        // Stamping comes before the attach, so the machine sees the stamped image from the start.
        StampSectors(image);
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    }

    // The device's bytes as the image file has them.
    Bytes OnImage(char name) const
    {
        const MachineDevice d = Listed(name);
        // Takes the device's stretch of the image file by its listed start and length, so drive
        // results compare with the raw bytes.
        return testimg::ReadFileBytes(image, d.startSector * kSectorSize, d.sectorCount * kSectorSize);
    }

    const std::string image = dir.file("disk.img");
};

TEST_F(Reading, WholeDevicesInBlocksOfEverySizeEqualTheImage)
{
    for (const char *device : {"1:", "C:", "d:"}) {
        // Names are taken in either case ("d:"), while Listed matches the upper-case letter.
        const Bytes expected = OnImage(char(toupper(device[0])));
        // Sizes cover one sector, an odd size that leaves a short last block, large even and odd
        // sizes, and one larger than any device, which reads everything in a single block.
        for (uint32_t blockSectors : {1u, 7u, 2048u, 8191u, 100000u}) {
            SCOPED_TRACE(std::string(device) + " in blocks of " + std::to_string(blockSectors));
            // Prefilled with 0xEE so any byte the reads never wrote shows up as a mismatch.
            Bytes read(expected.size(), 0xEE);
            uint32_t unreadable = 0;
            ReadWhole(device, blockSectors, read.data(), &unreadable);
            EXPECT_EQ(unreadable, 0u);
            EXPECT_TRUE(read == expected);
        }
    }
}

TEST_F(Reading, RangesPastTheEndAndBadArgumentsAreRefused)
{
    uint64_t sectors = 0;
    const Reader reader = OpenReader("C:", &sectors);
    ASSERT_EQ(sectors, Listed('C').sectorCount);
    struct Case {
        uint64_t sector;
        uint32_t count;
        uint32_t expected;
    };
    // Zero sectors at the end and the last single sector are accepted; any range reaching past the
    // end, or whose byte offset would overflow, fails with 27.
    const Case cases[] = {
        {sectors, 0, 0},  {sectors - 1, 1, 0}, {sectors, 1, 27},   {sectors - 1, 2, 27},
        {0, uint32_t(sectors + 1), 27}, {UINT64_MAX, 1, 27}, {UINT64_MAX / kSectorSize, 2, 27},
    };
    // Room for two sectors past the end, so a read that wrongly went ahead would not run off the
    // buffer.
    Bytes buffer((sectors + 2) * kSectorSize);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sector) + "+" + std::to_string(c.count));
        // Starts at 99 so the test shows that every call, refused or not, sets the count to zero.
        uint32_t unreadable = 99;
        EXPECT_EQ(MachineReadSectors(reader.get(), c.sector, c.count, buffer.data(), &unreadable), c.expected);
        EXPECT_EQ(unreadable, 0u);
    }
    EXPECT_EQ(MachineReadSectors(nullptr, 0, 1, buffer.data(), nullptr), 87u);
    EXPECT_EQ(MachineReadSectors(reader.get(), 0, 1, nullptr, nullptr), 87u);
}

TEST_F(Reading, OnlyDevicesTheMachineListsOpen)
{
    const std::pair<const char *, uint32_t> cases[] = {{"E:", 15}, {"2:", 15}, {"C", 15}, {"C:\\", 15},
                                                       {"", 15},   {nullptr, 87}};
    for (const auto &[device, expected] : cases) {
        // Prefilled with a non-null value: a refused name must set it to null, while a null name
        // (code 87) leaves it as it was.
        MachineReader *reader = reinterpret_cast<MachineReader *>(1);
        EXPECT_EQ(MachineOpenReader(device, &reader, nullptr), expected) << (device ? device : "null");
        EXPECT_EQ(reader, device ? nullptr : reinterpret_cast<MachineReader *>(1));
    }
    EXPECT_EQ(MachineOpenReader("C:", nullptr, nullptr), 87u);
    // Closing a null reader must be harmless.
    MachineCloseReader(nullptr);
}

TEST_F(Reading, TheProgramsHandlesAndTheReaderStopNeitherTheOther)
{
    HFILE held = 0;
    // This handle denies others both reading and writing, yet the reader still gets through; it
    // then closes and reopens with the reader open, showing the reader holds no claim either.
    ASSERT_EQ(Open("C:", kWriteMode, &held), 0u) << "denies reading and writing to other handles";
    const Reader reader = OpenReader("C:");
    Bytes sector(kSectorSize);
    EXPECT_EQ(MachineReadSectors(reader.get(), 0, 1, sector.data(), nullptr), 0u);
    DosClose(held);
    ASSERT_EQ(Open("C:", kWriteMode, &held), 0u) << "with the reader open";
    DosClose(held);
    EXPECT_TRUE(sector == testimg::ReadFileBytes(image, Listed('C').startSector * kSectorSize, kSectorSize));
}

TEST_F(Reading, AnImageCutShortAfterOpeningFailsWithACode)
{
    const Reader reader = OpenReader("1:");
    const uint64_t kept = 40000;
    // Truncated after the open, so the reader still believes the old size.
    ASSERT_EQ(::truncate(image.c_str(), off_t(kept * kSectorSize)), 0);
    Bytes buffer(2048 * kSectorSize);
    uint32_t unreadable = 0;
    // A read that straddles the new end fails with 27 as a whole rather than counting the missing
    // sectors as unreadable, and so does one starting right at the end.
    EXPECT_EQ(MachineReadSectors(reader.get(), kept - 1024, 2048, buffer.data(), &unreadable), 27u);
    EXPECT_EQ(MachineReadSectors(reader.get(), kept, 1, buffer.data(), &unreadable), 27u);
    // A read ending exactly at the new end still succeeds.
    EXPECT_EQ(MachineReadSectors(reader.get(), kept - 2048, 2048, buffer.data(), &unreadable), 0u);
    EXPECT_EQ(unreadable, 0u);
}

// Memory aligned for direct I/O, and the same one byte off, which goes through the
// reader's bounce buffer.
struct AlignedBytes {
    explicit AlignedBytes(size_t size)
    {
        // The extra 4096 bytes leave room for the offsets that at() is used with; on failure data
        // stays null and the test stops on ASSERT_TRUE.
        if (::posix_memalign(&data, 4096, size + 4096) != 0)
            data = nullptr;
    }
    ~AlignedBytes() { std::free(data); }
    unsigned char *at(size_t offset) const { return static_cast<unsigned char *>(data) + offset; }
    void *data = nullptr;
};

class ReadingALoopDevice : public testimg::StandardDiskOnLoopDevice<MachineTest> {};

TEST_F(ReadingALoopDevice, DirectReadsIntoAnyMemoryEqualTheImage)
{
    if (IsSkipped())
        return;
    StampSectors(image);
    ASSERT_EQ(MachineAttachDisk(loop.c_str(), 0), 0u);
    for (const char *device : {"1:", "D:"}) {
        const MachineDevice d = Listed(device[0]);
        const Bytes expected =
            testimg::ReadFileBytes(image, d.startSector * kSectorSize, d.sectorCount * kSectorSize);
        // An offset of 0 is page-aligned, 1 needs the bounce buffer, and 512 is sector-aligned but
        // not page-aligned.
        for (size_t misalignment : {0, 1, 512}) {
            SCOPED_TRACE(std::string(device) + " into memory " + std::to_string(misalignment) + " bytes off");
            AlignedBytes memory(expected.size());
            ASSERT_TRUE(memory.data);
            uint32_t unreadable = 0;
            ReadWhole(device, 4096, memory.at(misalignment), &unreadable);
            EXPECT_EQ(unreadable, 0u);
            EXPECT_EQ(std::memcmp(memory.at(misalignment), expected.data(), expected.size()), 0);
        }
    }
}

// A 4096-byte logical sector size: 512-byte stretches are widened to whole logical
// sectors for direct I/O and cut back.
TEST(ReadingALoopDeviceOf4096ByteSectors, StretchesAtAnySectorEqualTheImage)
{
    MachineReset();
    testimg::TempDir folder;
    const std::string image = folder.file("disk.img");
    testimg::MakeStandardDisk(image);
    StampSectors(image);
    std::string whyNot;
    const auto device = testimg::LoopDevice::Attach(image, &whyNot, 4096);
    if (!device)
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(MachineAttachDisk(device->path().c_str(), 0), 0u);
    {
        // Scoped so the reader is closed before the MachineReset below detaches the loop device.
        const Reader reader = OpenReader("1:");
        // With eight 512-byte sectors to each logical sector: 0+1 sits inside the first one, 3+5
        // starts mid-way and ends on a boundary, 7+2 straddles a boundary, and 1001+3000 is
        // aligned at neither end.
        for (const auto &[sector, count] : {std::pair<uint64_t, uint32_t>{0, 1}, {3, 5}, {7, 2}, {1001, 3000}}) {
            SCOPED_TRACE(std::to_string(sector) + "+" + std::to_string(count));
            Bytes read(count * kSectorSize);
            EXPECT_EQ(MachineReadSectors(reader.get(), sector, count, read.data(), nullptr), 0u);
            EXPECT_TRUE(read == testimg::ReadFileBytes(image, sector * kSectorSize, read.size()));
        }
    }
    MachineReset();
}

// A medium that fails every transfer touching one sector, as a failing disk does: a FUSE
// file with one bad sector. Needs root and /dev/fuse.
class ReadingPastABadSector : public MachineTest {
protected:
    static constexpr uint64_t kBadSector = 1065;  // of disk 1, inside drive C:

    void SetUp() override
    {
        MachineTest::SetUp();
#ifndef FAULTY_MEDIUM_PATH
        GTEST_SKIP() << "built without the FUSE library";
#else
        // FUSE mounting needs root and read-write access to /dev/fuse.
        if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "needs root and /dev/fuse";
        testimg::MakeStandardDisk(image);
        StampSectors(image);
        ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            const std::string bad = std::to_string(kBadSector);
            // The child becomes the FUSE server, serving the image with the given sector failing
            // at mountPoint/disk.
            execl(FAULTY_MEDIUM_PATH, "faulty_medium", image.c_str(), bad.c_str(), mountPoint.c_str(), nullptr);
            // Reached only if exec fails; _exit keeps the child from running the parent's test
            // code.
            _exit(127);
        }
        const std::string served = mountPoint + "/disk";
        struct stat st;
        // Waits up to 100 × 50 ms, about five seconds, for the served file to appear.
        for (int i = 0; i < 100 && stat(served.c_str(), &st) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (stat(served.c_str(), &st) != 0)
            GTEST_SKIP() << "the FUSE medium did not come up";
        // Attached read-only, so nothing in the tests writes to the faulty medium.
        ASSERT_EQ(MachineAttachDisk(served.c_str(), MACHINE_READ_ONLY), 0u);
#endif
    }

    void TearDown() override
    {
        MachineTest::TearDown();
        // Only when a child was forked: the lazy unmount drops the mount even if it is busy, then
        // the server is stopped and reaped so no zombie is left.
        if (server > 0) {
            umount2(mountPoint.c_str(), MNT_DETACH);
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    const std::string image = dir.file("disk.img");
    const std::string mountPoint = dir.file("medium");
    pid_t server = -1;
};

TEST_F(ReadingPastABadSector, ItIsZeroFilledAndCountedAndTheRestRead)
{
    for (const char *device : {"1:", "C:"}) {
        const MachineDevice d = Listed(device[0]);
        Bytes expected = testimg::ReadFileBytes(image, d.startSector * kSectorSize, d.sectorCount * kSectorSize);
        // Only the bad sector's bytes are expected as zeros, placed at its offset from the
        // device's start.
        std::fill_n(expected.begin() + (kBadSector - d.startSector) * kSectorSize, kSectorSize, 0);
        // One-sector blocks hit the bad sector alone; 2048-sector blocks hold it among good ones,
        // and still exactly one sector may be counted.
        for (uint32_t blockSectors : {1u, 2048u}) {
            SCOPED_TRACE(std::string(device) + " in blocks of " + std::to_string(blockSectors));
            Bytes read(expected.size(), 0xEE);
            uint32_t unreadable = 0;
            ReadWhole(device, blockSectors, read.data(), &unreadable);
            EXPECT_EQ(unreadable, 1u);
            EXPECT_TRUE(read == expected);
        }
    }
}

}  // namespace

// The mapped read says which sector failed, wherever it falls in the read's bytes of the
// map, and clears whatever the map held before.
TEST_F(ReadingPastABadSector, TheMappedReadMarksExactlyTheBadSector)
{
    const Reader reader = OpenReader("1:");
    ASSERT_TRUE(reader);
    // Puts the bad sector at bit 10, bit 0 and bit 17 of the 20-sector map; for kBadSector - 17
    // that is bit 1 of map[2].
    for (uint64_t from : {kBadSector - 10, kBadSector, kBadSector - 17}) {
        SCOPED_TRACE(from);
        Bytes read(20 * kSectorSize);
        unsigned char map[3] = {0xFF, 0xFF, 0xFF};
        uint32_t unreadable = 0;
        ASSERT_EQ(MachineReadSectorsMapped(reader.get(), from, 20, read.data(), &unreadable, map), 0u);
        EXPECT_EQ(unreadable, 1u);
        const uint64_t bit = kBadSector - from;
        // All 24 bits are checked, so bits 20–23, past the read but inside the map's last byte,
        // must come back cleared as well.
        for (uint64_t i = 0; i < 24; ++i)
            EXPECT_EQ((map[i / 8] >> (i % 8)) & 1, i == bit ? 1 : 0) << "bit " << i;
    }
    unsigned char map[1] = {0xFF};
    Bytes read(8 * kSectorSize);
    // A null count is accepted, and a read with no bad sector clears the map's 0xFF to zero.
    ASSERT_EQ(MachineReadSectorsMapped(reader.get(), 0, 8, read.data(), nullptr, map), 0u);
    EXPECT_EQ(map[0], 0);
}
