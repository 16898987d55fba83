// SPDX-License-Identifier: Apache-2.0
// Virtual-machine images as media: each format qemu-img makes from a raw test disk
// attaches through Tarvin's qemu-nbd child with the raw disk's drives and bytes; writes
// through every access method reach the image; read-only, a lock another program holds,
// and backing files that are not plain local files are refused; the child never
// outlives its medium or its process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "backend_fixture.h"
#include "gpt_images.h"
#include "kelmor.h"
#include "kelmor_access_methods.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "nbd_support.h"

namespace kelmortest {

namespace {

// One drive as MachineQueryDevice reports it, copied out so that drives of two disks can be
// compared field by field.
struct Drive {
    char name;
    uint64_t start, count;
    uint32_t type, cylinders, heads, sectorsPerTrack;
    std::string kind;
};

// Queries every device index in order, so the vector keeps the machine's device order. A failed
// query is recorded as a test failure, but its zero-initialised record is still pushed.
std::vector<Drive> Drives()
{
    std::vector<Drive> drives;
    for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
        MachineDevice d{};
        EXPECT_EQ(MachineQueryDevice(i, &d), 0u);
        drives.push_back({d.name, d.startSector, d.sectorCount, d.partitionType, d.cylinders, d.heads,
                          d.sectorsPerTrack, d.mediumKind});
    }
    return drives;
}

// Reads through ABS with lock requirement 0. On failure the test fails naming the disk and sector,
// and the buffer is still returned, so the caller's comparison also fails.
Bytes ReadDisk(char disk, uint32_t sector, uint32_t count)
{
    Bytes bytes(size_t(count) * kSectorSize);
    EXPECT_EQ(ABS_ReadSectors(disk, sector, count, bytes.data(), 0), 0u) << disk << " at " << sector;
    return bytes;
}

// Each test gets a fresh standard raw disk in its own temporary folder and a journal in a separate
// one. SetUp skips before touching the machine when qemu-img or qemu-nbd is missing.
class ImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingPrograms({"qemu-img", "qemu-nbd"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        MachineReset();
        // Aiming the journal at the test's own folder keeps these tests' writes out of the default
        // journal until TearDown restores it.
        MachineJournalConfigure(journal_.file("journal").c_str(), 0);
        placed_ = testimg::MakeStandardDisk(raw_);
    }
    void TearDown() override
    {
        MachineReset();
        MachineJournalConfigure("", 0);  // the default journal again, for the suites after
    }

    // The file name carries the format, plus a "disk-fixed." prefix when options are given. That
    // way a plain and an optioned conversion of one format get different files, e.g. disk.vpc and
    // disk-fixed.vpc.
    std::string convert(const std::string &format, const std::string &options = "")
    {
        const std::string image = dir_.file(std::string(options.empty() ? "disk." : "disk-fixed.") + format);
        EXPECT_TRUE(ConvertImage(raw_, image, format, options)) << format;
        return image;
    }

    // Size of the raw disk in bytes, or 0 if stat fails; the backing-file test uses it as each
    // overlay's virtual size.
    uint64_t RawBytes() const
    {
        struct stat st;
        return ::stat(raw_.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
    }

    // Counts servers the test starts itself, as the holder below shows, alongside any an attach
    // starts.
    std::vector<pid_t> servers() const { return ChildrenNamed(::getpid(), "qemu-nbd"); }

    testimg::TempDir dir_, journal_;
    std::string raw_ = dir_.file("disk.img");
    std::vector<testimg::PlacedVolume> placed_;
};

// format and options go to qemu-img; kind is the medium kind the attached image must report.
struct FormatCase {
    const char *format;
    const char *options;
    const char *kind;
};

// A fixed VHD is the raw disk with a footer: it must still be served by qemu-nbd, so
// that the footer never shows as a sector of the disk.
constexpr FormatCase kFormats[] = {
    {"qcow2", "", "qcow2 image"},
    {"vmdk", "", "VMDK image"},
    {"vmdk", "subformat=monolithicFlat", "VMDK image"},
    {"vdi", "", "VDI image"},
    {"vpc", "", "VHD image"},
    {"vpc", "subformat=fixed", "VHD image"},
    {"vhdx", "", "VHDX image"},
};

// The raw disk is attached first, so it becomes disk 1 and the converted image disk 2.
TEST_F(ImageTest, EachFormatAttachesWithTheRawDisksDrivesAndBytes)
{
    for (const FormatCase &c : kFormats) {
        SCOPED_TRACE(std::string(c.format) + " " + c.options);
        const std::string image = convert(c.format, c.options);
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(raw_.c_str(), 0), 0u);
        const uint32_t rc = MachineAttachDisk(image.c_str(), 0);
        ASSERT_EQ(rc, 0u) << MachineAttachErrorText(rc);

        // Raw disk 1 makes C: and E: (primary, logical), the image disk 2 D: and F:.
        const std::vector<Drive> drives = Drives();
        ASSERT_EQ(drives.size(), 6u);
        // Entries alternate between the two disks: C: with D:, E: with F:, then the two whole
        // disks, the raw one at index 4. Each pair must agree in everything but medium kind.
        const Drive pairs[][2] = {{drives[0], drives[1]}, {drives[2], drives[3]}, {drives[4], drives[5]}};
        for (const auto &pair : pairs) {
            EXPECT_EQ(pair[0].start, pair[1].start);
            EXPECT_EQ(pair[0].count, pair[1].count);
            EXPECT_EQ(pair[0].type, pair[1].type);
            EXPECT_EQ(pair[0].cylinders, pair[1].cylinders);
            EXPECT_EQ(pair[0].heads, pair[1].heads);
            EXPECT_EQ(pair[0].sectorsPerTrack, pair[1].sectorsPerTrack);
            EXPECT_EQ(pair[0].kind, "image");
            EXPECT_EQ(pair[1].kind, c.kind);
        }
        EXPECT_EQ(drives[0].name, 'C');
        EXPECT_EQ(drives[1].name, 'D');

        // The last full 16-sector run of disk 1, from its sector count.
        const uint32_t last = uint32_t(drives[4].count) - 16;
        // The runs cover the partition table, sector 48, the start of C:, both sides of the second
        // volume's first sector, and the disk's end. At that end a fixed VHD's footer would show
        // if it were served as a sector.
        for (uint32_t sector : {0u, 48u, placed_[0].start, placed_[1].start - 1, placed_[1].start, last})
            EXPECT_EQ(ReadDisk('1', sector, 16), ReadDisk('2', sector, 16)) << "sector " << sector;
    }
}

// The defaulted == lets a whole drive list from the raw image be matched against the qcow2 one in
// a single EXPECT_EQ.
struct DriveFacts {
    char name;
    uint64_t start, count;
    uint32_t type, sectorSize;
    std::string table;
    bool operator==(const DriveFacts &) const = default;
};

std::vector<DriveFacts> Facts()
{
    std::vector<DriveFacts> facts;
    for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
        MachineDevice d{};
        EXPECT_EQ(MachineQueryDevice(i, &d), 0u);
        facts.push_back({d.name, d.startSector, d.sectorCount, d.partitionType, d.sectorSize, d.tableType});
    }
    return facts;
}

// A GPT disk, whose partitions the probing copy must carry beyond the first MiB: the
// qcow2 image makes what its raw image makes, with 512-byte and with 4096-byte sectors.
TEST_F(ImageTest, GptDisksAttachAsTheirRawImages)
{
    if (const std::string missing = testimg::MissingGptTool(); !missing.empty())
        GTEST_SKIP() << "not installed: " << missing;
    // Starts and lengths are written in 512-byte sectors and divided by unit, so both sector sizes
    // place the partitions at the same bytes. With 4096, 2048 / 8 = 256 and 65536 / 8 = 8192.
    for (unsigned sectorSize : {512u, 4096u}) {
        SCOPED_TRACE(sectorSize);
        const uint64_t unit = sectorSize / kSectorSize;
        const std::string gpt = dir_.file("gpt" + std::to_string(sectorSize) + ".img");
        const std::string made = testimg::MakeGptImage(
            gpt, 96ull << 20,
            {{2048 / unit, 40960 / unit, testimg::FileSystemKind::Fat16},
             {65536 / unit, 98304 / unit, testimg::FileSystemKind::Fat16}},
            sectorSize);
        // Only the 4096-byte case may be dropped when its image can't be made; a 512-byte failure
        // fails the test at the next line.
        if (!made.empty() && sectorSize == 4096) {
            std::cout << "4096-byte sectors left out: " << made << "\n";
            continue;
        }
        ASSERT_EQ(made, "");
        const std::string image = gpt + ".qcow2";
        ASSERT_TRUE(ConvertImage(gpt, image, "qcow2"));
        // Both attaches get the same flag, so the qcow2 image is declared 4096-byte too and its
        // facts can equal the raw image's.
        const uint32_t flags = sectorSize == 4096 ? MACHINE_SECTOR_SIZE_4096 : 0;
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(gpt.c_str(), flags), 0u);
        const std::vector<DriveFacts> raw = Facts();
        MachineReset();
        ASSERT_EQ(MachineAttachDisk(image.c_str(), flags), 0u);
        // The raw facts are taken first and the image's after a reset, so any difference comes
        // from attaching through qcow2 alone.
        EXPECT_EQ(Facts(), raw);
        // Three entries, the disk last: the drives report an empty table type and the disk "gpt".
        ASSERT_EQ(raw.size(), 3u);
        EXPECT_EQ(raw[0].table, "") << "C: is a drive";
        EXPECT_EQ(raw[2].table, "gpt");
        for (const DriveFacts &drive : raw)
            EXPECT_EQ(drive.sectorSize, sectorSize);
    }
}

// The methods write 16 sectors at RBAs 100, 1100 and 2100, which diskSector turns into disk
// sectors. The check runs on a raw conversion made after MachineReset, so it sees what reached the
// qcow2 file.
TEST_F(ImageTest, WritesThroughEachMethodReachTheImage)
{
    const std::string image = convert("qcow2");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    std::vector<std::pair<uint32_t, Bytes>> written;
    uint32_t rba = 100;
    for (const AccessMethod &m : kAllMethods) {
        SCOPED_TRACE(m.name);
        const Bytes pattern = Pattern(16, rba);
        ASSERT_EQ(m.write(m.device, rba, 16, pattern.data()), 0u);
        Bytes back(pattern.size());
        ASSERT_EQ(m.read(m.device, rba, 16, back.data()), 0u);
        EXPECT_EQ(back, pattern);
        written.push_back({m.diskSector + rba, pattern});
        rba += 1000;
    }
    MachineReset();

    const std::string back = dir_.file("back.img");
    ASSERT_TRUE(ConvertImage(image, back, "raw"));
    for (const auto &[sector, pattern] : written)
        EXPECT_EQ(testimg::ReadFileBytes(back, uint64_t(sector) * kSectorSize, pattern.size()), pattern)
            << "sector " << sector;
}

// Two threads writing the same run at once through LOG1, whose two track calls each
// take the run's range lock on the medium's companion file: after every round the run
// is wholly one writer's, never a mix of both.
TEST_F(ImageTest, ConcurrentWritesNeverMix)
{
    constexpr uint32_t kRba = 55;  // crosses a track boundary: two transfers per write
    constexpr uint32_t kRun = 16;
    constexpr int kRounds = 40;
    const std::string image = convert("qcow2");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    MachineJournalConfigure(nullptr, 0);

    std::vector<std::string> mixed;
    int round = 0;
    // The completion step runs once per round, after both writers have written and before either
    // writes again, so the read sees a settled run. A failed read, or any byte unlike the first,
    // marks the round.
    std::barrier meet(2, [&]() noexcept {
        Bytes run(kRun * kSectorSize);
        if (LOG1_ReadSectors(kDriveC, kRba, kRun, run.data(), 0) != 0 ||
            std::count(run.begin(), run.end(), run.front()) != std::ptrdiff_t(run.size()))
            mixed.push_back("round " + std::to_string(round));
        ++round;
    });
    auto writer = [&](unsigned char side) {
        for (int r = 0; r < kRounds; ++r) {
            // Every byte of a stamp holds the writer in its top two bits and the round in the low
            // six, e.g. side 2 round 5 gives 0x85. A run from one write is therefore uniform.
            const Bytes stamp(kRun * kSectorSize, static_cast<unsigned char>(side << 6 | (r & 0x3F)));
            // The return code is not checked; the outcome is judged only by the barrier's read.
            LOG1_WriteSectors(kDriveC, kRba, kRun, stamp.data(), 0);
            meet.arrive_and_wait();
        }
    };
    std::thread first(writer, 1), second(writer, 2);
    first.join();
    second.join();
    EXPECT_EQ(mixed, std::vector<std::string>{});
}

// A read-only attach must start exactly one qemu-nbd, with --read-only and the format on its
// command line. Every method's write then returns 19.
TEST_F(ImageTest, ReadOnlyRefusesWritesAndServesReadOnly)
{
    const std::string image = convert("qcow2");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), MACHINE_READ_ONLY), 0u);
    const std::vector<pid_t> children = servers();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_NE(CommandLineOf(children[0]).find("--read-only"), std::string::npos) << CommandLineOf(children[0]);
    EXPECT_NE(CommandLineOf(children[0]).find("--format=qcow2"), std::string::npos);
    const Bytes pattern = Pattern(1, 7);
    for (const AccessMethod &m : kAllMethods)
        EXPECT_EQ(m.write(m.device, 10, 1, pattern.data()), 19u) << m.name;
}

// A persistent qemu-nbd started by the test holds the image. The attach must fail as in use, leave
// no device, and reap its own child, so the holder is the only server left.
TEST_F(ImageTest, AnImageAnotherProgramHoldsIsRefused)
{
    const std::string image = convert("qcow2");
    const std::string socket = dir_.file("holder.sock");
    BackgroundServer holder({"qemu-nbd", "--persistent", "--format=qcow2", "--socket=" + socket, image}, socket);
    ASSERT_TRUE(holder.running());
    const uint32_t rc = MachineAttachDisk(image.c_str(), 0);
    EXPECT_EQ(rc, MACHINE_ERROR_IMAGE_IN_USE);
    EXPECT_NE(std::string(MachineAttachErrorText(rc)).find("in use"), std::string::npos);
    EXPECT_EQ(servers(), std::vector<pid_t>{holder.pid()}) << "the refused child is reaped";
    EXPECT_EQ(MachineDeviceCount(), 0u);
}

// Each overlay is recreated with -u, so qemu-img never opens the backing name, and sized to the
// raw disk. Only the plain relative name may attach.
TEST_F(ImageTest, BackingFilesMustBePlainLocalFiles)
{
    struct Case {
        const char *backing;
        uint32_t expected;
    };
    const Case cases[] = {
        {"json:{\"file\":{\"driver\":\"nbd\",\"host\":\"localhost\"}}", MACHINE_ERROR_UNSAFE_BACKING},
        {"nbd://localhost/export", MACHINE_ERROR_UNSAFE_BACKING},
        {"http://localhost/disk.img", MACHINE_ERROR_UNSAFE_BACKING},
        {"file:disk.img", MACHINE_ERROR_UNSAFE_BACKING},
        {"disk.img", 0},  // relative to the overlay's folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.backing);
        const std::string overlay = dir_.file("overlay.qcow2");
        ::unlink(overlay.c_str());
        ASSERT_EQ(RunProgram({"qemu-img", "create", "-q", "-f", "qcow2", "-u", "-F", "raw", "-b", c.backing, overlay,
                              std::to_string(RawBytes())}),
                  0);
        MachineReset();
        EXPECT_EQ(MachineAttachDisk(overlay.c_str(), 0), c.expected);
        // A refused backing must leave no server behind; an accepted one leaves exactly one.
        EXPECT_TRUE(servers().size() == (c.expected == 0 ? 1u : 0u));
    }
}

// The chain is top over middle over the raw disk. Reads through top must show the raw bytes, while
// the write at sector 70 must leave the raw file unchanged after the reset.
TEST_F(ImageTest, APlainBackingChainServesTheBaseAndWritesOnlyTheTop)
{
    const std::string middle = dir_.file("middle.qcow2"), top = dir_.file("top.qcow2");
    ASSERT_EQ(RunProgram({"qemu-img", "create", "-q", "-f", "qcow2", "-F", "raw", "-b", raw_, middle}), 0);
    ASSERT_EQ(RunProgram({"qemu-img", "create", "-q", "-f", "qcow2", "-F", "qcow2", "-b", middle, top}), 0);
    const Bytes base = testimg::ReadFileBytes(raw_, 0, 64 * kSectorSize);
    ASSERT_EQ(MachineAttachDisk(top.c_str(), 0), 0u);
    EXPECT_EQ(ReadDisk('1', 0, 64), base);
    const Bytes pattern = Pattern(4, 3);
    ASSERT_EQ(ABS_WriteSectors('1', 70, 4, pattern.data(), 1), 0u);
    EXPECT_EQ(ReadDisk('1', 70, 4), pattern);
    MachineReset();
    EXPECT_NE(testimg::ReadFileBytes(raw_, 70 * kSectorSize, pattern.size()), pattern);
}

// The descriptor's one flat extent names an nbd URL, so the attach is expected to fail as an
// unsafe backing.
TEST_F(ImageTest, AVmdkDescriptorNamingAProtocolExtentIsRefusedUnopened)
{
    const std::string descriptor = dir_.file("remote.vmdk");
    const std::string text = "# Disk DescriptorFile\nversion=1\nCID=fffffffe\nparentCID=ffffffff\n"
                             "createType=\"monolithicFlat\"\n\nRW 96390 FLAT \"nbd://localhost/x\" 0\n";
    testimg::WriteFileBytes(descriptor, 0, Bytes(text.begin(), text.end()));
    EXPECT_EQ(MachineAttachDisk(descriptor.c_str(), 0), MACHINE_ERROR_UNSAFE_BACKING);
}

// MachineReset must end the server the attach started, leaving no qemu-nbd child.
TEST_F(ImageTest, TheServerEndsWithItsMedium)
{
    const std::string image = convert("qcow2");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    const std::vector<pid_t> children = servers();
    ASSERT_EQ(children.size(), 1u);
    MachineReset();
    EXPECT_TRUE(ProcessGone(children[0]));
    EXPECT_TRUE(servers().empty());
}

// A forked child attaches, reports y or n over the pipe, then pauses until killed. Its qemu-nbd
// must be gone once the child is.
TEST_F(ImageTest, TheServerEndsWhenItsProcessIsKilled)
{
    const std::string image = convert("qcow2");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t attacher = ::fork();
    ASSERT_GE(attacher, 0);
    if (attacher == 0) {
        const char attached = MachineAttachDisk(image.c_str(), 0) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &attached, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char attached = 0;
    // The parent closes its write end first, so this read returns 0 rather than blocking if the
    // child dies before writing.
    ASSERT_EQ(::read(ready[0], &attached, 1), 1);
    ::close(ready[0]);
    // The child's servers are listed while it still lives. The asserts come only after the kill
    // and waitpid, so a failing assert never leaves the child running.
    const std::vector<pid_t> children = ChildrenNamed(attacher, "qemu-nbd");
    ::kill(attacher, SIGKILL);
    ::waitpid(attacher, nullptr, 0);
    ASSERT_EQ(attached, 'y');
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(ProcessGone(children[0]));
}

// The kernel kills a child whose forking thread ends: attaching from a thread that ends
// at once must still leave the server serving.
TEST_F(ImageTest, TheServerOutlivesTheThreadThatAttached)
{
    const std::string image = convert("qcow2");
    uint32_t rc = 1;
    // The attaching thread ends as soon as the attach returns. After 100 ms the same server must
    // still be there and must serve the raw disk's first sectors.
    std::thread([&] { rc = MachineAttachDisk(image.c_str(), 0); }).join();
    ASSERT_EQ(rc, 0u);
    const std::vector<pid_t> children = servers();
    ASSERT_EQ(children.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(servers(), children);
    EXPECT_EQ(ReadDisk('1', 0, 16), testimg::ReadFileBytes(raw_, 0, 16 * kSectorSize));
}

TEST_F(ImageTest, TheJournalUndoesAWriteToAnImageByItsPath)
{
    const std::string image = convert("qcow2");
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    const Bytes before = ReadDisk('1', 500, 2);
    const Bytes pattern = Pattern(2, 9);
    ASSERT_EQ(ABS_WriteSectors('1', 500, 2, pattern.data(), 1), 0u);
    MachineReset();

    uint64_t newest = 0;
    // The callback stores the number of each entry it is handed; the test takes the result as the
    // entry for the write above.
    ASSERT_EQ(MachineJournalVisit(nullptr, 0,
                                  [](const MachineJournalEntry *e, void *context) {
                                      *static_cast<uint64_t *>(context) = e->number;
                                      return 1;
                                  },
                                  &newest),
              0u);
    MachineJournalUndoReport report{};
    // The undo runs after the reset with no disk attached, so it must reach the image by its path.
    // Re-attaching must show the bytes from before the write.
    EXPECT_EQ(MachineJournalUndo(newest, 0, &report), MACHINE_UNDO_DONE) << report.errorCode;
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    EXPECT_EQ(ReadDisk('1', 500, 2), before);
}

// Files too short for any magic, or carrying one without the rest, never crash the
// sniffing: short ones are raw images, a bare magic fails in qemu-nbd.
TEST_F(ImageTest, ShortAndBrokenFilesAreHandled)
{
    struct Case {
        std::string content;
        std::vector<uint32_t> expected;
    };
    // Empty and two-byte files are empty media, and bare magics are refused by qemu-nbd. The
    // 1024-byte case puts the tag at the start of the last 512 bytes, where a fixed VHD keeps its
    // footer, and is refused. The 608-byte case puts it elsewhere and attaches as raw.
    const Case cases[] = {
        {"", {MACHINE_ERROR_EMPTY_MEDIUM}},
        {"QF", {MACHINE_ERROR_EMPTY_MEDIUM}},
        {std::string("QFI\xfb", 4), {MACHINE_ERROR_NBD_REFUSED}},
        {"conectix", {MACHINE_ERROR_NBD_REFUSED}},
        {std::string(600, '\0') + "conectix", {NO_ERROR}},
        {std::string(512, '\0') + "conectix" + std::string(504, '\0'), {MACHINE_ERROR_NBD_REFUSED}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content.substr(0, 24)));
        const std::string file = dir_.file("short.img");
        ::unlink(file.c_str());
        testimg::WriteFileBytes(file, 0, Bytes(c.content.begin(), c.content.end()));
        const uint32_t rc = MachineAttachDisk(file.c_str(), 0);
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), rc), c.expected.end()) << rc;
        // Whatever the outcome, no qemu-nbd may remain, including after the one case that
        // attaches.
        EXPECT_TRUE(servers().empty());
    }
}

}  // namespace

}  // namespace kelmortest
