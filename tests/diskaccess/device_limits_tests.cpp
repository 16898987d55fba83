// SPDX-License-Identifier: Apache-2.0
// Devices whose geometry the track methods cannot serve in full: no heads or no sectors
// per track, and more cylinders than a track call can name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kelmor_access_methods.h"
#include "backend_fixture.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"
#include "track_calls.h"

namespace kelmortest {
namespace {

struct VolumeGeometry {
    uint16_t heads, sectorsPerTrack;
    uint32_t totalSectors;
};

// A FAT16 volume without a partition table whose boot sector claims this geometry; only
// the boot sector is written, the rest of the file stays sparse.
void MakeVolumeImage(const std::string &path, const VolumeGeometry &g)
{
    unsigned char boot[kSectorSize] = {0xEB, 0x3C, 0x90, 'T', 'A', 'R', 'V', 'T', 'E', 'S', 'T'};
    auto le16 = [&](int at, uint16_t v) { boot[at] = v & 0xFF; boot[at + 1] = v >> 8; };
    le16(11, 512);          // bytes per sector
    boot[13] = 4;           // sectors per cluster
    le16(14, 1);            // reserved sectors
    boot[16] = 2;           // FATs
    le16(17, 512);          // root entries
    boot[21] = 0xF8;        // media
    le16(22, 100);          // sectors per FAT
    le16(24, g.sectorsPerTrack);
    le16(26, g.heads);
    le16(32, g.totalSectors & 0xFFFF);
    le16(34, g.totalSectors >> 16);
    boot[510] = 0x55;
    boot[511] = 0xAA;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, boot, sizeof boot, 0), static_cast<ssize_t>(sizeof boot));
    EXPECT_EQ(ftruncate(fd, off_t{g.totalSectors} * kSectorSize), 0);
    close(fd);
}

class DeviceLimitsTest : public testing::Test {
protected:
    void SetUp() override
    {
        MachineReset();
        MachineTestClearHooks();
    }
    void TearDown() override
    {
        MachineTestClearHooks();
        MachineReset();
    }

    // Attaches a volume-only image and gives the letter the machine made of it.
    char AttachVolume(const VolumeGeometry &g)
    {
        const std::string path = dir_.file("volume.img");
        MakeVolumeImage(path, g);
        EXPECT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);
        MachineDevice device{};
        EXPECT_EQ(MachineQueryDevice(0, &device), 0u);
        EXPECT_EQ(device.isPhysicalDisk, 0u);
        return device.name;
    }

    testimg::TempDir dir_;
};

TEST_F(DeviceLimitsTest, GeometryWithoutHeadsOrSectorsIsRefused)
{
    for (const VolumeGeometry &g : {VolumeGeometry{0, 63, 100000}, VolumeGeometry{16, 0, 100000}}) {
        SCOPED_TRACE(g.heads);
        const char drive = AttachVolume(g);
        ChsAddress chs{};
        const ChsAddress someChs{0, 0, 1};
        uint32_t rba = 0;
        uint32_t hidden = 0;
        EXPECT_EQ(LOG1_RBAToGeometry(drive, 100, &chs, &hidden), 87u);
        EXPECT_EQ(LOG2_RBAToGeometry(drive, 100, &chs, &hidden), 87u);
        EXPECT_EQ(LOG1_GeometryToRBA(drive, &someChs, &rba, &hidden), 87u);
        EXPECT_EQ(LOG2_GeometryToRBA(drive, &someChs, &rba, &hidden), 87u);

        Bytes buffer(kSectorSize);
        MachineTestStartRecording();
        EXPECT_EQ(LOG1_ReadSectors(drive, 100, 1, buffer.data(), 0), 87u);
        EXPECT_EQ(LOG1_WriteSectors(drive, 100, 1, buffer.data(), 1), 87u);
        EXPECT_TRUE(RecordedTrackCalls().empty());
        // Byte access needs no geometry.
        EXPECT_EQ(LOG2_ReadBytes(drive, 100 * kSectorSize, kSectorSize, buffer.data()), 0u);
        MachineReset();
    }
}

// One head and one sector per track: sector n is cylinder n, so a 70,000-sector volume
// reaches past the last cylinder a track call can name.
TEST_F(DeviceLimitsTest, TrackRunBeyondCylinder65535IsRefused)
{
    const char drive = AttachVolume({1, 1, 70000});
    const uint32_t handlesBefore = MachineTestOpenHandleCount();
    Bytes buffer(4 * kSectorSize, 0xA5);
    MachineTestStartRecording();
    ASSERT_EQ(LOG1_ReadSectors(drive, 65535, 1, buffer.data(), 0), 0u);
    std::vector<TrackCall> calls = RecordedTrackCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].cylinder, 65535u);

    buffer.assign(4 * kSectorSize, 0xA5);
    MachineTestStartRecording();
    EXPECT_EQ(LOG1_ReadSectors(drive, 65536, 1, buffer.data(), 0), 27u);
    EXPECT_EQ(LOG1_ReadSectors(drive, 65534, 4, buffer.data(), 0), 27u);
    const Bytes pattern = Pattern(4, 40);
    EXPECT_EQ(LOG1_WriteSectors(drive, 65534, 4, pattern.data(), 1), 27u);
    EXPECT_TRUE(RecordedTrackCalls().empty());
    EXPECT_EQ(buffer, Bytes(4 * kSectorSize, 0xA5));
    EXPECT_EQ(testimg::ReadFileBytes(dir_.file("volume.img"), 65534ull * kSectorSize, 2 * kSectorSize),
              Bytes(2 * kSectorSize, 0));
    EXPECT_EQ(MachineTestOpenHandleCount(), handlesBefore);

    // Conversions have no such limit, and byte access needs no cylinders.
    ChsAddress chs{};
    uint32_t hidden = 0;
    ASSERT_EQ(LOG1_RBAToGeometry(drive, 65536, &chs, &hidden), 0u);
    EXPECT_EQ(chs.cylinder, 65536u);
    EXPECT_EQ(LOG2_ReadBytes(drive, 65536 * kSectorSize, 4 * kSectorSize, buffer.data()), 0u);
}

// The same on a physical disk: 255 heads and 63 sectors per track, a little over 65,536
// cylinders (about 540 GB, sparse).
TEST_F(DeviceLimitsTest, DiskRunBeyondCylinder65535IsRefused)
{
    constexpr uint32_t kCylinderSectors = kHeads * kSectorsPerTrack;
    constexpr uint32_t kFirstBeyond = 65536 * kCylinderSectors;
    testimg::DiskSpec spec;
    spec.totalSectors = uint64_t{kFirstBeyond} + kCylinderSectors;
    spec.primaries.push_back({0x06, 64197, true});
    const std::string path = dir_.file("big.img");
    testimg::MakeDiskImage(path, spec);
    ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);

    Bytes buffer(2 * kSectorSize, 0xA5);
    MachineTestStartRecording();
    ASSERT_EQ(ABS_ReadSectors(kDisk1, kFirstBeyond - 1, 1, buffer.data(), 0), 0u);
    ASSERT_EQ(RecordedTrackCalls().size(), 1u);
    EXPECT_EQ(RecordedTrackCalls()[0].cylinder, 65535u);
    EXPECT_EQ(RecordedTrackCalls()[0].head, kHeads - 1);

    buffer.assign(2 * kSectorSize, 0xA5);
    MachineTestStartRecording();
    EXPECT_EQ(ABS_ReadSectors(kDisk1, kFirstBeyond, 1, buffer.data(), 0), 27u);
    EXPECT_EQ(ABS_ReadSectors(kDisk1, kFirstBeyond - 1, 2, buffer.data(), 0), 27u);
    const Bytes pattern = Pattern(2, 41);
    EXPECT_EQ(ABS_WriteSectors(kDisk1, kFirstBeyond - 1, 2, pattern.data(), 1), 27u);
    EXPECT_TRUE(RecordedTrackCalls().empty());
    EXPECT_EQ(buffer, Bytes(2 * kSectorSize, 0xA5));
    EXPECT_EQ(testimg::ReadFileBytes(path, uint64_t{kFirstBeyond - 1} * kSectorSize, kSectorSize),
              Bytes(kSectorSize, 0));
}

// An image cut short behind its partition table: C: is entered with 100,000 sectors on an
// image of 65,536. The drive ends with the image, so no method writes beyond it and the
// file never grows.
TEST_F(DeviceLimitsTest, NoMethodWritesPastTheEndOfTheImage)
{
    constexpr uint32_t kImageSectors = 65536;
    testimg::DiskSpec spec;
    spec.primaries.push_back({0x06, 100000, true});
    const std::string path = dir_.file("short.img");
    testimg::MakeDiskImage(path, spec);
    ASSERT_EQ(truncate(path.c_str(), off_t{kImageSectors} * kSectorSize), 0);
    ASSERT_EQ(MachineAttachDisk(path.c_str(), 0), 0u);
    auto fileSize = [&] {
        struct stat st = {};
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        return st.st_size;
    };

    const Bytes pattern = Pattern(2, 42);
    for (const AccessMethod &method : kAllMethods) {
        SCOPED_TRACE(method.name);
        const uint32_t end = kImageSectors - method.diskSector;  // the method's first RBA past the image
        struct Run {
            uint32_t rba, count;
        };
        for (const Run &run : {Run{end, 1}, Run{end - 1, 2}, Run{end + 1000, 1}}) {
            SCOPED_TRACE(run.rba);
            EXPECT_EQ(method.write(method.device, run.rba, run.count, pattern.data()), 27u);
            EXPECT_EQ(fileSize(), off_t{kImageSectors} * kSectorSize);
        }
        ASSERT_EQ(method.write(method.device, end - 1, 1, pattern.data()), 0u);
        EXPECT_EQ(testimg::ReadFileBytes(path, uint64_t{kImageSectors - 1} * kSectorSize, kSectorSize),
                  Bytes(pattern.begin(), pattern.begin() + kSectorSize));
    }
    EXPECT_EQ(fileSize(), off_t{kImageSectors} * kSectorSize);
}

}  // namespace
}  // namespace kelmortest
