// SPDX-License-Identifier: Apache-2.0
// Media that hold neither a partition table nor a FAT volume (blank, damaged, another
// system's file system, an ISO, an odd size) attach as a disk without drives: listed with
// a note, read and written through method 3 of the real Kelmor library.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "kelmor.h"
#include "loop_device.h"
#include "machine.h"
#include "machine_testing.h"
#include "pm_testing.h"
#include "program.h"
#include "resources.h"
#include "sector_size.h"
#include "tarvin_fixture.h"

// Passed to posix_spawnp so that nbdkit starts with this test process's environment.
extern char **environ;

namespace {

using Bytes = std::vector<unsigned char>;

// The fixed start of the note that `--list` prints for a bare disk; the tests append what libblkid
// took the medium for.
constexpr const char kNoTable[] = "no partition table or FAT volume recognised, so it is a disk without drives; ";

// Every path that goes into a shell command passes through here, so a temporary folder whose name
// holds spaces stays one shell word.
std::string Quoted(const std::string &path) { return "'" + path + "'"; }

// Takes program names separated by spaces, such as "qemu-img qemu-nbd", and is true only when the
// shell finds each of them.
bool HasPrograms(const std::string &programs)
{
    // The loop exits with 1 at the first name that `command -v` cannot find, so std::system
    // returns 0 only when every name was found.
    return std::system(("for p in " + programs + "; do command -v $p >/dev/null || exit 1; done").c_str()) == 0;
}

// Byte i is (i * 7 + seed) mod 256; seed 3 gives 3, 10, 17 and so on. Different seeds give
// different sectors, so a written sector can be told apart from what was there before.
Bytes Pattern(uint32_t count, unsigned seed)
{
    Bytes bytes(count);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + seed);
    return bytes;
}

// Returns 0 when stat fails, so MakeImage's size check catches a file that is missing as well as
// one that is empty.
uint64_t FileSize(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// An NBD export of a file, served by nbdkit on a Unix socket for as long as this lives.
class NbdkitExport {
public:
    // Starts nbdkit serving `file` on `socket`. With --exit-with-parent it does not outlive the
    // test process. The constructor returns only once the socket accepts a connection, or once the
    // wait below runs out.
    NbdkitExport(const std::string &file, const std::string &socket) : socket_(socket)
    {
        std::vector<std::string> words = {"nbdkit", "--foreground", "--exit-with-parent", "--unix", socket, "file",
                                          file};
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        // The readiness probe's connection that closes unanswered would be logged.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // nbdkit's standard error goes to /dev/null, so the probe connections below leave no log
        // lines in the test output.
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // When the spawn fails, pid_ is set to -1, so the wait loop is skipped, ready() stays
        // false and the destructor sends no signal.
        if (posix_spawnp(&pid_, "nbdkit", &quiet, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&quiet);
        // Waits at most 500 rounds of 10 ms, about five seconds, and stops at the first connection
        // that succeeds.
        for (int i = 0; pid_ > 0 && i < 500 && !ready_; ++i) {
            ready_ = Connects();
            if (!ready_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Sends SIGTERM and then reaps the child with waitpid, so no nbdkit process is left after the
    // test that started it.
    ~NbdkitExport()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Copying is forbidden because each copy would signal and wait for the same pid.
    NbdkitExport(const NbdkitExport &) = delete;
    NbdkitExport &operator=(const NbdkitExport &) = delete;
    bool ready() const { return ready_; }
    // The NBD URI form for a Unix socket. The tests hand this string to the program and to
    // MachineAttachDisk as the disk's name.
    std::string uri() const { return "nbd+unix:///?socket=" + socket_; }

private:
    // Makes a new socket on each attempt. The connect succeeds only once nbdkit is listening, and
    // the socket is closed again right away.
    bool Connects() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // `address{}` has zeroed sun_path and at most its size minus one bytes are copied, so the
        // path always keeps a terminating zero byte.
        socket_.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }
    std::string socket_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// MachineReset runs before and after each test, so every test starts with no disk attached and
// leaves none behind for the next one.
class BareMediumTest : public ::testing::Test {
protected:
    void SetUp() override { MachineReset(); }
    void TearDown() override { MachineReset(); }

    // Runs the built program with Qt's offscreen platform, ends it after 20 seconds through
    // `timeout`, and keeps its output in the test's folder.
    CapturedRun Run(const std::string &arguments)
    {
        return RunCaptured("QT_QPA_PLATFORM=offscreen timeout 20 '" + std::string(TARVIN_BINARY) + "' " + arguments,
                           dir_.path());
    }

    // Sector 0 of a file as dd reads it.
    Bytes DdSectorZero(const std::string &path)
    {
        // dd copies one 512-byte block into dd.out. That gives a reading of sector 0 that does not
        // go through the library under test.
        const std::string out = dir_.file("dd.out");
        EXPECT_EQ(std::system(("dd if=" + Quoted(path) + " of=" + Quoted(out) + " bs=512 count=1 status=none").c_str()),
                  0);
        return testimg::ReadFileBytes(out, 0, kSectorSize);
    }

    void MakeImage(const std::string &path, const std::string &command)
    {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_GT(FileSize(path), 0u) << command;
    }

    // `tarvin --list` shows the medium as disk 1, without a drive, with its notes.
    void ExpectListedAsBareDisk(const std::string &disk, const std::string &content,
                                const std::string &tailNote = "")
    {
        // Lists the medium through the program itself, so this checks the command-line output and
        // not only the library.
        const CapturedRun listed = Run("--list " + Quoted(disk));
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.err, "");
        // The row is split on white space; its first word is "1:" and the second word names the
        // kind of device.
        const std::vector<std::string> row = ListRow(listed.out, "1:");
        ASSERT_FALSE(row.empty()) << listed.out;
        EXPECT_EQ(row[1], "disk");
        // The size takes two words ("4.0 MiB"): the table is the twelfth, the source the last.
        ASSERT_EQ(row.size(), 13u) << listed.out;
        EXPECT_EQ(row[11], "-") << "a bare disk names no table";
        EXPECT_EQ(row[12], disk);
        // A bare disk must produce neither a hard-disk drive row (C:) nor a floppy drive row (A:).
        EXPECT_TRUE(ListRow(listed.out, "C:").empty()) << listed.out;
        EXPECT_TRUE(ListRow(listed.out, "A:").empty()) << listed.out;
        // Everything from the first line that starts with "note: " up to the end of the output
        // must equal the bare-disk note followed by tailNote. Any further note therefore fails,
        // and with tailNote empty the output must end right after the note's newline.
        const size_t notes = listed.out.find("\nnote: ");
        ASSERT_NE(notes, std::string::npos) << listed.out;
        EXPECT_EQ(listed.out.substr(notes + 1), "note: " + disk + ": " + kNoTable + content + "\n" + tailNote)
            << listed.out;
    }

    // The test's own temporary folder. It holds the images, dd's output and the stdout and stderr
    // files of each run.
    testimg::TempDir dir_;
};

struct BareCase {
    const char *name;
    const char *tool;     // the program that makes it
    const char *content;  // what libblkid takes it for, as the note says
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const BareCase &c, std::ostream *out) { *out << c.name; }

// Each kind of medium a user brings for repair, made by the tools that make them.
class BareImageTest : public BareMediumTest, public ::testing::WithParamInterface<BareCase> {
protected:
    // The parameter's name picks the recipe; a name that matches no branch makes no file. Each
    // file-system image is first sized with truncate and then formatted in place.
    void Make(const std::string &path)
    {
        const std::string name = GetParam().name, q = Quoted(path);
        if (name == "blank") {
            MakeImage(path, "truncate -s 4M " + q);
        } else if (name == "zeroed_sector_0" || name == "damaged_signature") {
            testimg::MakeStandardDisk(path);
            // zeroed_sector_0 overwrites all of sector 0 of a standard disk with zeros.
            // damaged_signature zeroes only bytes 510 and 511, the boot signature, and leaves the
            // rest of the partition table as it was.
            const uint64_t offset = name == "zeroed_sector_0" ? 0 : 510;
            testimg::WriteFileBytes(path, offset, Bytes(name == "zeroed_sector_0" ? kSectorSize : 2, 0));
        } else if (name == "ext4") {
            MakeImage(path, "truncate -s 8M " + q + " && mkfs.ext4 -q -F " + q);
        } else if (name == "ntfs") {
            MakeImage(path, "truncate -s 8M " + q + " && mkntfs -q -Q -F " + q + " >/dev/null 2>&1");
        } else if (name == "exfat") {
            MakeImage(path, "truncate -s 8M " + q + " && mkfs.exfat " + q + " >/dev/null");
        } else if (name == "iso9660") {
            // The ISO is built from a folder holding one README file. xorriso chooses the image
            // size itself, so no truncate is needed here.
            const std::string folder = dir_.file("iso-content");
            MakeImage(path, "mkdir -p " + Quoted(folder) + " && echo Tarvin > " + Quoted(folder + "/README") +
                                " && xorriso -as mkisofs -quiet -V TARVIN -o " + q + " " + Quoted(folder) +
                                " 2>/dev/null");
        }
    }
};

TEST_P(BareImageTest, AttachesAsDiskOneAndMethodThreeReadsAndWritesSectorZero)
{
    // Skips the case instead of failing it when the tool that makes this kind of medium is not
    // installed.
    if (!HasPrograms(GetParam().tool))
        GTEST_SKIP() << GetParam().tool << " is not installed";
    const std::string image = dir_.file(std::string(GetParam().name) + ".img");
    Make(image);
    ExpectListedAsBareDisk(image, GetParam().content);

    // The attached medium becomes disk '1', which is the first argument of the ABS_ calls below; 0
    // means the attach succeeded.
    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    Bytes sector(kSectorSize);
    ASSERT_EQ(ABS_ReadSectors('1', 0, 1, sector.data(), 0), 0u);
    EXPECT_EQ(sector, DdSectorZero(image));

    // The whole image is read before the write, so the final comparison proves that only the first
    // 512 bytes changed.
    const Bytes before = testimg::ReadFileBytes(image, 0, FileSize(image));
    const Bytes written = Pattern(kSectorSize, 3);
    ASSERT_EQ(ABS_WriteSectors('1', 0, 1, written.data(), 0), 0u);
    Bytes expected = before;
    // The expected image is the old image with its first kSectorSize bytes replaced by the written
    // pattern.
    std::copy(written.begin(), written.end(), expected.begin());
    EXPECT_EQ(DdSectorZero(image), written);
    EXPECT_EQ(testimg::ReadFileBytes(image, 0, FileSize(image)), expected) << "the write went beyond sector 0";
}

INSTANTIATE_TEST_SUITE_P(Media, BareImageTest,
                         ::testing::Values(BareCase{"blank", "truncate", "libblkid recognises nothing on it"},
                                           BareCase{"zeroed_sector_0", "dd", "libblkid recognises nothing on it"},
                                           BareCase{"damaged_signature", "dd", "libblkid recognises nothing on it"},
                                           BareCase{"ext4", "mkfs.ext4", "it seems to hold: ext4 file system"},
                                           BareCase{"ntfs", "mkntfs", "it seems to hold: NTFS file system"},
                                           BareCase{"exfat", "mkfs.exfat", "it seems to hold: exFAT file system"},
                                           BareCase{"iso9660", "xorriso", "it seems to hold: ISO 9660"}),
                         [](const ::testing::TestParamInfo<BareCase> &info) { return std::string(info.param.name); });

// 1,000,001 bytes: 1953 whole sectors and 65 bytes that no sector holds.
TEST_F(BareMediumTest, OddSizedFileReachesItsWholeSectorsAndSaysWhatIsLeftOver)
{
    const std::string image = dir_.file("odd.img");
    // 1,000,001 = 1953 × 512 + 65, so sectors 0 to 1952 are whole and byte 999,936 starts a
    // remainder of 65 bytes.
    const Bytes content = Pattern(1000001, 11);
    testimg::WriteFileBytes(image, 0, content);
    ExpectListedAsBareDisk(image, "libblkid recognises nothing on it",
                           "note: " + image +
                               ": its last 65 bytes cannot be reached: they do not fill a whole 512-byte sector\n");

    ASSERT_EQ(MachineAttachDisk(image.c_str(), 0), 0u);
    Bytes sector(kSectorSize);
    ASSERT_EQ(ABS_ReadSectors('1', 0, 1, sector.data(), 0), 0u);
    EXPECT_EQ(sector, DdSectorZero(image));
    // Sector 1952 is the last whole sector and must read back bytes 999,424 to 999,935 of the
    // content. Sector 1953 would need bytes past the end of the file, so it must fail with
    // ERROR_SECTOR_NOT_FOUND.
    ASSERT_EQ(ABS_ReadSectors('1', 1952, 1, sector.data(), 0), 0u);
    EXPECT_EQ(sector, Bytes(content.begin() + 1952 * kSectorSize, content.begin() + 1953 * kSectorSize));
    EXPECT_EQ(ABS_ReadSectors('1', 1953, 1, sector.data(), 0), uint32_t(ERROR_SECTOR_NOT_FOUND));

    const Bytes written = Pattern(kSectorSize, 200);
    ASSERT_EQ(ABS_WriteSectors('1', 0, 1, written.data(), 0), 0u);
    Bytes expected = content;
    std::copy(written.begin(), written.end(), expected.begin());
    // Writing sector 0 must neither pad the file to a whole sector nor cut off the 65 bytes that
    // are left over.
    EXPECT_EQ(FileSize(image), 1000001u);
    EXPECT_EQ(testimg::ReadFileBytes(image, 0, 1000001), expected);
}

// A file without one whole sector has nothing to edit, and says so in its own words.
TEST_F(BareMediumTest, FileWithoutAWholeSectorIsRefusedWithItsOwnMessage)
{
    // Both sizes are short of one 512-byte sector; 0 is the empty file and 511 is one byte short.
    for (const uint32_t size : {0u, 511u}) {
        SCOPED_TRACE(size);
        // The file from the previous round is removed, so the new file holds exactly `size` bytes.
        const std::string image = dir_.file("short.img");
        ::unlink(image.c_str());
        testimg::WriteFileBytes(image, 0, Bytes(size, 0));
        // A refused attach must leave no device behind.
        EXPECT_EQ(MachineAttachDisk(image.c_str(), 0), MACHINE_ERROR_EMPTY_MEDIUM);
        EXPECT_EQ(MachineDeviceCount(), 0u);
        const CapturedRun refused = Run("--list " + Quoted(image));
        // The program exits with status 2, prints nothing on standard output and reports the
        // library's error 1011 on standard error.
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "tarvin: " + image +
                                   ": cannot attach (error 1011: empty: it holds not one whole 512-byte sector)\n");
    }
}

// Every kind of medium, not only image files: the check each test above makes of sector 0,
// on an ext4 volume as a block device, a qcow2 image and an NBD export.
class BareKindsTest : public BareMediumTest {
protected:
    // GTEST_SKIP here skips the test body as well. sectorZero_ is taken with dd from the raw ext4
    // volume before any kind of device is made from it.
    void SetUp() override
    {
        BareMediumTest::SetUp();
        if (!HasPrograms("mkfs.ext4"))
            GTEST_SKIP() << "mkfs.ext4 is not installed";
        raw_ = dir_.file("ext4.img");
        MakeImage(raw_, "truncate -s 8M " + Quoted(raw_) + " && mkfs.ext4 -q -F " + Quoted(raw_));
        sectorZero_ = DdSectorZero(raw_);
    }

    // Method 3 reads sector 0 as dd read it from the raw volume, and writes it.
    void ReadAndWriteSectorZero(const std::string &disk)
    {
        // Attaches the device, checks sector 0 against dd's reading and writes written_ over it.
        // MachineReset then detaches the device before the caller compares the raw volume with
        // Expected().
        ASSERT_EQ(MachineAttachDisk(disk.c_str(), 0), 0u);
        Bytes sector(kSectorSize);
        ASSERT_EQ(ABS_ReadSectors('1', 0, 1, sector.data(), 0), 0u);
        EXPECT_EQ(sector, sectorZero_);
        ASSERT_EQ(ABS_WriteSectors('1', 0, 1, written_.data(), 0), 0u);
        MachineReset();
    }

    // The raw volume as the write should have left it.
    Bytes Expected() const
    {
        // before_ must already be set by the test, from the raw volume before the write.
        Bytes expected = before_;
        std::copy(written_.begin(), written_.end(), expected.begin());
        return expected;
    }

    std::string raw_;
    Bytes sectorZero_;
    Bytes before_;
    const Bytes written_ = Pattern(kSectorSize, 77);
};

TEST_F(BareKindsTest, BlockDevice)
{
    std::string whyNot;
    // Attach returns nothing when no loop device can be set up, for example without the rights to
    // do so; whyNot then holds the reason for the skip.
    auto loop = testimg::LoopDevice::Attach(raw_, &whyNot);
    if (!loop)
        GTEST_SKIP() << whyNot;
    before_ = testimg::ReadFileBytes(raw_, 0, FileSize(raw_));
    ExpectListedAsBareDisk(loop->path(), "it seems to hold: ext4 file system");
    ReadAndWriteSectorZero(loop->path());
    // The loop device is released before the raw file is read back, so the comparison reads the
    // file with the loop device gone.
    loop.reset();
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 0, FileSize(raw_)), Expected());
}

TEST_F(BareKindsTest, VirtualMachineImage)
{
    if (!HasPrograms("qemu-img qemu-nbd"))
        GTEST_SKIP() << "qemu-utils is not installed";
    const std::string qcow2 = dir_.file("ext4.qcow2"), back = dir_.file("back.raw");
    // The qcow2 image is converted from the raw volume, so its content matches before_, which is
    // read from raw_.
    ASSERT_EQ(std::system(("qemu-img convert -O qcow2 " + Quoted(raw_) + " " + Quoted(qcow2)).c_str()), 0);
    before_ = testimg::ReadFileBytes(raw_, 0, FileSize(raw_));
    const CapturedRun listed = Run("--list " + Quoted(qcow2));
    ASSERT_EQ(listed.status, 0) << listed.err;
    // For this image the row's last word is "image)" rather than the path, so only that word is
    // checked. The note is searched for anywhere in the output and not matched as its tail.
    EXPECT_EQ(ListRow(listed.out, "1:").back(), "image)") << listed.out;
    EXPECT_NE(listed.out.find("note: " + qcow2 + ": " + kNoTable + "it seems to hold: ext4 file system\n"),
              std::string::npos)
        << listed.out;
    ReadAndWriteSectorZero(qcow2);
    // The qcow2 image is converted back to raw, because its bytes on disk are not the volume's
    // bytes.
    ASSERT_EQ(std::system(("qemu-img convert -O raw " + Quoted(qcow2) + " " + Quoted(back)).c_str()), 0);
    EXPECT_EQ(testimg::ReadFileBytes(back, 0, FileSize(back)), Expected());
}

TEST_F(BareKindsTest, NbdExport)
{
    if (!HasPrograms("nbdkit"))
        GTEST_SKIP() << "nbdkit is not installed";
    // The server keeps running until the end of the test; its destructor stops it.
    NbdkitExport server(raw_, dir_.file("nbd.sock"));
    ASSERT_TRUE(server.ready());
    before_ = testimg::ReadFileBytes(raw_, 0, FileSize(raw_));
    const CapturedRun listed = Run("--list " + Quoted(server.uri()));
    ASSERT_EQ(listed.status, 0) << listed.err;
    ASSERT_FALSE(ListRow(listed.out, "1:").empty()) << listed.out;
    EXPECT_NE(listed.out.find("note: " + server.uri() + ": " + kNoTable + "it seems to hold: ext4 file system\n"),
              std::string::npos)
        << listed.out;
    ReadAndWriteSectorZero(server.uri());
    // Writes through the NBD export go to raw_ itself, so no conversion is needed before the
    // comparison.
    EXPECT_EQ(testimg::ReadFileBytes(raw_, 0, FileSize(raw_)), Expected());
}

// The disk's entry in dialog 300 chooses it, and method 3 reads its sector 0 into the view.
class BareDiskDialogTest : public TarvinTest {
protected:
    // A 64-sector patterned file is attached directly; no partition table is recognised, so it
    // stays a disk without drives. The session state and the main window are then set up around
    // it, and RunUntilIdle handles the messages that are waiting.
    void SetUp() override
    {
        MachineReset();
        disk_ = dir_.file("blank.img");
        testimg::WriteFileBytes(disk_, 0, Pattern(64 * kSectorSize, 5));
        ASSERT_EQ(MachineAttachDisk(disk_.c_str(), 0), 0u);
        ASSERT_EQ(SetUpSessionState(), 1);
        pmtest::ClearShownBoxes();
        CreateMainWindow();
        pmtest::RunUntilIdle();
    }
};

TEST_F(BareDiskDialogTest, DiskEntryReadsSectorZeroWithMethodThree)
{
    // The partition list starts empty. Clicking the physical-disk button must list disk "1:", and
    // OK then chooses it.
    RunDialog(kCmdSelectPartition, [](HWND dialog) {
        const HWND list = WinWindowFromID(dialog, kIdPartitionList);
        EXPECT_TRUE(pmtest::ListItems(list).empty()) << "a bare disk makes no drive";
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionPhysical));
        EXPECT_EQ(pmtest::ListItems(list), std::vector<std::string>{"1:"});
        pmtest::Click(WinWindowFromID(dialog, kIdPartitionOk));
    });
    // Choosing the disk entry must leave method 3 on disk 1, and the view must show that disk's
    // sector 0.
    EXPECT_EQ(sessionState.accessMethod, 3);
    EXPECT_EQ(sessionState.physicalDisk, 1u);
    EXPECT_EQ(EditText(), ImageText(0, 1));
}

}  // namespace
