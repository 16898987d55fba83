// SPDX-License-Identifier: Apache-2.0
// Byte transfers, track transfers, device names, bounds and the fault hooks.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "device_parameter_layout.h"
#include "dos_test_support.h"
#include "little_endian_fields.h"

namespace {

using namespace dostest;
using Bytes = std::vector<unsigned char>;

// These are absolute disk sectors of the standard image. C: ends at 64259, and the sectors right
// after it hold the EBR checked below.
constexpr uint64_t kCStart = 63, kCSectors = 64197, kDStart = 64323, kDSectors = 32067;

class Transfers : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        image = dir.file("disk.img");
        testimg::MakeStandardDisk(image);
        ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    }
    // The bytes are read straight from the image file by absolute disk sector, bypassing the
    // machine, to see what actually landed.
    Bytes Image(uint64_t sector, uint64_t count) { return testimg::ReadFileBytes(image, sector * 512, count * 512); }
    // Values count up from seed and wrap at 256. For example, Pattern(4, 254) gives 254, 255, 0,
    // 1.
    static Bytes Pattern(size_t size, unsigned char seed)
    {
        Bytes b(size);
        std::iota(b.begin(), b.end(), seed);
        return b;
    }
    std::string image;
};

TEST_F(Transfers, ByteReadAndWriteAtDrivePosition)
{
    HFILE h = 0;
    ULONG position = 0, moved = 0;
    Bytes buffer(1024);
    ASSERT_EQ(Open("D:", kReadMode, &h), 0u);
    // Positions are relative to the drive, so byte 512 of D: is disk sector kDStart + 1.
    ASSERT_EQ(DosSetFilePtr(h, 512, FILE_BEGIN, &position), 0u);
    EXPECT_EQ(position, 512u);
    ASSERT_EQ(DosRead(h, buffer.data(), ULONG(buffer.size()), &moved), 0u);
    EXPECT_EQ(moved, 1024u);
    EXPECT_EQ(buffer, Image(kDStart + 1, 2));
    // A handle opened for reading refuses writes, and the write handle below refuses reads.
    EXPECT_EQ(DosWrite(h, buffer.data(), 512, &moved), ERROR_ACCESS_DENIED);
    DosClose(h);

    const Bytes data = Pattern(1536, 7);
    // The drive letter is accepted in lower case.
    ASSERT_EQ(Open("d:", kWriteMode, &h), 0u);
    ASSERT_EQ(DosSetFilePtr(h, 10 * 512, FILE_BEGIN, &position), 0u);
    ASSERT_EQ(DosWrite(h, data.data(), ULONG(data.size()), &moved), 0u);
    EXPECT_EQ(moved, data.size());
    EXPECT_EQ(DosRead(h, buffer.data(), 512, &moved), ERROR_ACCESS_DENIED);
    DosClose(h);
    // The write started at D: sector 10 and its 1536 bytes filled sectors 10 to 12.
    EXPECT_EQ(Image(kDStart + 10, 3), data);
}

TEST_F(Transfers, TransferPastTheDriveEndMovesNothing)
{
    HFILE h = 0;
    // moved starts at 99, so a refused call is seen to reset it to 0.
    ULONG position = 0, moved = 99;
    // A 1024-byte transfer from here covers C:'s last sector and one past the end. The whole call
    // is refused, not cut short.
    const LONG lastSector = LONG((kCSectors - 1) * 512);
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    // The 16 extra bytes past the requested 1024 show whether anything was written beyond the
    // request.
    Bytes buffer(1024 + 16, 0xCC);
    ASSERT_EQ(DosSetFilePtr(h, lastSector, FILE_BEGIN, &position), 0u);
    EXPECT_EQ(DosRead(h, buffer.data(), 1024, &moved), ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(buffer, Bytes(buffer.size(), 0xCC)) << "nothing read into the buffer";
    EXPECT_EQ(DosRead(h, buffer.data(), 512, &moved), 0u) << "the position did not move";
    // FILE_END reports the drive's size in bytes: 64197 * 512 = 32868864.
    EXPECT_EQ(DosSetFilePtr(h, 0, FILE_END, &position), 0u);
    EXPECT_EQ(position, kCSectors * 512);
    // At the end of the drive even a one-byte read is refused.
    EXPECT_EQ(DosRead(h, buffer.data(), 1, &moved), ERROR_SECTOR_NOT_FOUND);
    DosClose(h);

    // This snapshot covers C:'s last sector and the two sectors after it, which the refused write
    // must leave as they were.
    const Bytes before = Image(kCStart + kCSectors - 1, 3);
    ASSERT_EQ(Open("C:", kWriteMode, &h), 0u);
    ASSERT_EQ(DosSetFilePtr(h, lastSector, FILE_BEGIN, &position), 0u);
    const Bytes data = Pattern(1024, 1);
    EXPECT_EQ(DosWrite(h, data.data(), 1024, &moved), ERROR_SECTOR_NOT_FOUND);
    DosClose(h);
    EXPECT_EQ(Image(kCStart + kCSectors - 1, 3), before) << "neither C:'s last sector nor the EBR behind it changed";
}

TEST_F(Transfers, NegativePositionIsRefused)
{
    HFILE h = 0;
    ULONG position = 0;
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    EXPECT_EQ(DosSetFilePtr(h, -1, FILE_BEGIN, &position), ERROR_NEGATIVE_SEEK);
    ASSERT_EQ(DosSetFilePtr(h, 512, FILE_BEGIN, &position), 0u);
    // From 512, an offset of -513 would reach -1 and is refused. An offset of -512 lands exactly
    // on 0 and is accepted.
    EXPECT_EQ(DosSetFilePtr(h, -513, FILE_CURRENT, &position), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(DosSetFilePtr(h, -512, FILE_CURRENT, &position), 0u);
    EXPECT_EQ(position, 0u);
    // Method 7 is none of FILE_BEGIN, FILE_CURRENT or FILE_END.
    EXPECT_EQ(DosSetFilePtr(h, 0, 7, &position), ERROR_INVALID_PARAMETER);
    DosClose(h);
}

TEST_F(Transfers, DeviceNames)
{
    // The drive column gives the result of opening the name as a drive, and the disk column the
    // result of asking DosPhysicalDisk for a handle. Only one disk is attached, so 1: is the only
    // valid disk name.
    const struct { const char *name; APIRET drive; APIRET disk; } cases[] = {
        {"C:", 0, ERROR_INVALID_DRIVE},
        {"c:", 0, ERROR_INVALID_DRIVE},
        {"1:", ERROR_INVALID_DRIVE, 0},
        {"2:", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"0:", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"Z:", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"C", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"C:\\", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"CC:", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {":", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"", ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HFILE h = 0;
        EXPECT_EQ(Open(c.name, kQueryMode, &h), c.drive);
        if (c.drive == 0)
            DosClose(h);
        char params[3] = {};
        // At most two characters go into the zeroed three-byte buffer, so params always ends in a
        // zero. Longer names are cut, and for them the expected result is ERROR_INVALID_DRIVE
        // whatever the column says.
        std::copy(c.name, c.name + std::min<size_t>(std::strlen(c.name), 2), params);
        USHORT disk = 0;
        const bool fits = std::strlen(c.name) <= 2;
        EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &disk, sizeof disk, params, sizeof params),
                  fits ? c.disk : ERROR_INVALID_DRIVE);
        if (fits && c.disk == 0)
            CloseDisk(disk);
    }
    HFILE h = 0;
    EXPECT_EQ(Open(nullptr, kQueryMode, &h), ERROR_INVALID_DRIVE);
    EXPECT_EQ(Open("C:", 0x0020, &h), ERROR_INVALID_PARAMETER) << "only direct access";
    USHORT disk = 0;
    // One byte is too small to receive a USHORT handle.
    EXPECT_EQ(DosPhysicalDisk(INFO_GETIOCTLHANDLE, &disk, 1, const_cast<char *>("1:"), 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosPhysicalDisk(INFO_FREEIOCTLHANDLE, nullptr, 0, &disk, sizeof disk), ERROR_INVALID_HANDLE);
}

TEST_F(Transfers, TrackCallsMoveTheNamedSectors)
{
    HFILE drive = 0, disk = 0;
    // Denying nobody, so the disk handle may write into C: too.
    ASSERT_EQ(Open("C:", kQueryMode, &drive), 0u);
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    // The buffer holds one whole track of 63 sectors.
    Bytes buffer(63 * 512);

    // Drive track (cylinder 0, head 1), sectors 61 to 63: C:'s sectors 123 to 125.
    auto packet = TrackPacket(0, 1, 60, 3, 63);
    // The data length matches the packet's three sectors exactly.
    ASSERT_EQ(Ioctl(drive, IOCTL_DISK, DSK_READTRACK, buffer.data(), 3 * 512, packet.data(), ULONG(packet.size())), 0u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3 * 512), Image(kCStart + 123, 3));

    // Disk track (cylinder 1, head 0), written whole, read back through the file.
    const Bytes data = Pattern(63 * 512, 3);
    // Cylinder 1, head 0 is disk sector 1 * 255 * 63 = 16065, which lies inside C:. That is why C:
    // was opened denying nobody.
    packet = TrackPacket(1, 0, 0, 63, 63);
    ASSERT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_WRITEPHYSTRACK, const_cast<unsigned char *>(data.data()),
                    ULONG(data.size()), packet.data(), ULONG(packet.size())),
              0u);
    EXPECT_EQ(Image(16065, 63), data);
    ASSERT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, buffer.data(), ULONG(buffer.size()), packet.data(),
                    ULONG(packet.size())),
              0u);
    EXPECT_EQ(buffer, data);
    // The drive handle was opened in query mode, so it may not write even though the data and
    // packet are valid.
    EXPECT_EQ(Ioctl(drive, IOCTL_DISK, DSK_WRITETRACK, buffer.data(), ULONG(buffer.size()), packet.data(),
                    ULONG(packet.size())),
              ERROR_ACCESS_DENIED)
        << "C: is open for reading";
    DosClose(drive);
    CloseDisk(disk);
}

TEST_F(Transfers, BadTrackRequestsMoveNothing)
{
    HFILE disk = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    // Every case below is refused, so the 0xCC fill must survive all of them.
    Bytes buffer(63 * 512, 0xCC);
    // The disk has 96390 / 16065 = 6 cylinders (0 to 5) and heads 0 to 254. In the second row,
    // sectors 63 and 64 fit the 64-entry table but lie past the 63-sector track.
    const struct { std::vector<unsigned char> packet; ULONG dataLength; APIRET expected; const char *why; } cases[] = {
        {TrackPacket(0, 255, 0, 1, 63), 512, ERROR_SECTOR_NOT_FOUND, "head beyond the heads"},
        {TrackPacket(0, 0, 62, 2, 64), 1024, ERROR_SECTOR_NOT_FOUND, "sector beyond the track"},
        {TrackPacket(6, 0, 0, 1, 63), 512, ERROR_SECTOR_NOT_FOUND, "cylinder beyond the disk"},
        {TrackPacket(0, 0, 60, 4, 63), 4 * 512, ERROR_INVALID_PARAMETER, "table shorter than first + count"},
        {TrackPacket(0, 0, 0, 2, 63), 1023, ERROR_INVALID_PARAMETER, "data area too short"},
        {Bytes(8, 0), 512, ERROR_INVALID_PARAMETER, "packet shorter than its header"},
    };
    for (const auto &c : cases) {
        // The packet is copied because Ioctl takes a pointer it may write through, while the case
        // itself is const.
        auto packet = c.packet;
        EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, buffer.data(), c.dataLength, packet.data(),
                        ULONG(packet.size())),
                  c.expected)
            << c.why;
    }
    EXPECT_EQ(buffer, Bytes(buffer.size(), 0xCC));
    CloseDisk(disk);
}

// An announced run keeps its drives' write intents until its handle lets go, so a
// program that opens a drive of the run denying writes cannot come in between two of
// the run's pieces and leave it half written.
TEST_F(Transfers, AnnouncedRunKeepsWritersOutUntilItsHandleCloses)
{
    HFILE disk = 0, other = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    Bytes run(16 * 512, 0x5A);
    unsigned char packet[WRITE_RUN_PACKET_SIZE] = {};
    // The run starts at disk sector 118 and covers 16 sectors up to 133. All of them lie in C:, so
    // D: is untouched.
    WriteLe32(packet + kWriteRunFirstSectorAt, uint32_t(kCStart + 55));
    WriteLe32(packet + kWriteRunSectorCountAt, 16);
    ASSERT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, DSK_ANNOUNCEWRITERUN, run.data(), ULONG(run.size()), packet,
                    sizeof packet),
              0u);
    EXPECT_EQ(Open("C:", kReadMode, &other), ERROR_SHARING_VIOLATION) << "between the announcement and its pieces";
    EXPECT_EQ(Open("D:", kReadMode, &other), 0u) << "a drive the run does not touch";
    DosClose(other);
    // Closing the disk handle gives up the run's write intents even though none of its pieces were
    // ever sent.
    CloseDisk(disk);
    EXPECT_EQ(Open("C:", kReadMode, &other), 0u) << "after the run's handle closed";
    DosClose(other);
}

// A packet of no sectors moves nothing and succeeds on every track of a valid head,
// the disk's first track included.
TEST_F(Transfers, TrackCallsOfNoSectorsSucceedOnEveryTrack)
{
    HFILE disk = 0, drive = 0;
    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    ASSERT_EQ(Open("C:", kQueryMode, &drive), 0u);
    Bytes buffer(512, 0xCC);
    // Both handles read in the same pass. With a zero data length and a zero count, no sector is
    // moved.
    for (const auto &[cylinder, head] : {std::pair<uint16_t, uint16_t>{0, 0}, {0, 1}, {1, 0}}) {
        auto packet = TrackPacket(cylinder, head, 0, 0, 63);
        EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, buffer.data(), 0, packet.data(),
                        ULONG(packet.size())),
                  0u)
            << "disk track " << cylinder << "/" << head;
        EXPECT_EQ(Ioctl(drive, IOCTL_DISK, DSK_READTRACK, buffer.data(), 0, packet.data(), ULONG(packet.size())), 0u)
            << "drive track " << cylinder << "/" << head;
    }
    // The untouched fill shows that no call wrote into the buffer.
    EXPECT_EQ(buffer, Bytes(512, 0xCC));
    DosClose(drive);
    CloseDisk(disk);
}

// Handles reopen their medium through the process's own descriptor table: a forked child
// that attaches an image of its own reads that image, never what its parent holds under
// the same descriptor number.
TEST_F(Transfers, ForkedChildReachesItsOwnMedium)
{
    const std::string other = dir.file("other.img");
    testimg::MakeStandardDisk(other);
    const Bytes marker = Pattern(512, 7);
    // The marker goes into the other image's first C: sector, so a child that reads the parent's
    // image sees different bytes.
    testimg::WriteFileBytes(other, kCStart * 512, marker);
    HFILE h = 0;
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    // The parent reads through C: once before forking, so its own medium has been reached when the
    // child inherits the descriptor table.
    DosClose(h);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MachineReset();
        Bytes buffer(512);
        ULONG moved = 0;
        HFILE mine = 0;
        if (MachineAttachDisk(other.c_str(), 0) != 0 || Open("C:", kReadMode, &mine) != 0 ||
            DosRead(mine, buffer.data(), 512, &moved) != 0)
            ::_exit(2);
        ::_exit(buffer == marker ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the child read its parent's image";
}

TEST_F(Transfers, InjectedFaultHitsEveryDeviceOnTheSameSector)
{
    // Drive-relative sector 5 of D:, which is disk sector 64328.
    MachineTestInjectError('D', 5, ERROR_READ_FAULT);
    HFILE drive = 0, disk = 0;
    ULONG moved = 0, position = 0;
    Bytes buffer(8 * 512, 0xCC);
    ASSERT_EQ(Open("D:", kReadMode, &drive), 0u);
    // The eight-sector read from D: sector 0 covers sector 5, so the whole read fails and moves
    // nothing.
    EXPECT_EQ(DosRead(drive, buffer.data(), ULONG(buffer.size()), &moved), ERROR_READ_FAULT);
    EXPECT_EQ(moved, 0u);
    ASSERT_EQ(DosSetFilePtr(drive, 6 * 512, FILE_BEGIN, &position), 0u);
    EXPECT_EQ(DosRead(drive, buffer.data(), 512, &moved), 0u) << "the sector after the fault";
    DosClose(drive);

    ASSERT_EQ(OpenDisk('1', &disk), 0u);
    // Disk sector 64328 = cylinder 4, head 1, sector 6.
    auto packet = TrackPacket(4, 1, 0, 63, 63);
    // The buffer is refilled so that the failed whole-track read can be shown to leave it
    // untouched.
    buffer.assign(63 * 512, 0xCC);
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, buffer.data(), ULONG(buffer.size()),
                    packet.data(), ULONG(packet.size())),
              ERROR_READ_FAULT);
    EXPECT_EQ(buffer, Bytes(buffer.size(), 0xCC));
    // Clearing the hooks removes the fault, and the same track read then succeeds.
    MachineTestClearHooks();
    EXPECT_EQ(Ioctl(disk, IOCTL_PHYSICALDISK, PDSK_READPHYSTRACK, buffer.data(), ULONG(buffer.size()),
                    packet.data(), ULONG(packet.size())),
              0u);
    CloseDisk(disk);
}

TEST_F(Transfers, RecordingKeepsEachDeviceCallWithItsPacket)
{
    HFILE h = 0;
    ASSERT_EQ(Open("C:", kReadMode, &h), 0u);
    Bytes buffer(2 * 512);
    auto packet = TrackPacket(0, 0, 3, 2, 63);
    MachineTestStartRecording();
    // The lock is recorded as well, as call 0.
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_LOCKDRIVE, nullptr, 0), 0u);
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_READTRACK, buffer.data(), ULONG(buffer.size()), packet.data(),
                    ULONG(packet.size())),
              0u);
    // A 512-byte data area is too short for the packet's two sectors. The refused call is still
    // recorded.
    EXPECT_EQ(Ioctl(h, IOCTL_DISK, DSK_READTRACK, buffer.data(), 512, packet.data(), ULONG(packet.size())),
              ERROR_INVALID_PARAMETER);
    const auto calls = MachineTestRecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].function, ULONG(DSK_LOCKDRIVE));
    EXPECT_EQ(calls[1].handle, h);
    EXPECT_EQ(calls[1].category, ULONG(IOCTL_DISK));
    EXPECT_EQ(calls[1].function, ULONG(DSK_READTRACK));
    // The packet is compared by content and the data by its address.
    EXPECT_EQ(calls[1].params, packet);
    EXPECT_EQ(calls[1].data, buffer.data());
    EXPECT_EQ(calls[1].dataLength, 1024u);
    EXPECT_EQ(calls[1].result, 0u);
    EXPECT_EQ(calls[2].result, ERROR_INVALID_PARAMETER);
    // The earlier successful read put C: sectors 3 and 4 into the buffer, and the refused call
    // left them in place.
    EXPECT_EQ(buffer, Image(kCStart + 3, 2));
    MachineTestClearHooks();
    // Clearing the hooks also drops the recorded calls.
    EXPECT_TRUE(MachineTestRecordedCalls().empty());
    DosClose(h);
}

}  // namespace
