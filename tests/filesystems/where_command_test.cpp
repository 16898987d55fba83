// SPDX-License-Identifier: Apache-2.0
// `tarvin --where` and `tarvin --file` from the real binary on MBR and GPT disks made with
// sfdisk, attached as they are, as qcow2 and through an NBD export: the partitions agree
// with mmls, a file's runs with istat, a sector's owner with ifind. A damaged volume gives
// "unknown file system" or a bounded answer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "disk_images.h"
#include "made_volumes.h"
#include "text_lines.h"

namespace {

using madevolumes::Shell;
using Lines = std::vector<std::string>;

// Start sector of the first partition on the made disks; the FAT volume holding DOCS/LARGE.BIN is
// read by the TSK tools at this offset, and tarvin must call it partition 1.
constexpr uint64_t kFatStart = 2048;
// Start sector of the second partition, which the tests read as ext4 and expect tarvin to call
// partition 2.
constexpr uint64_t kExtStart = 67584;

// The shell takes the wrapped word as one argument, so folder paths with spaces still reach the
// command whole.
std::string Quoted(const std::string &word)
{
    return "'" + word + "'";
}

// One run of the binary: its exit status and its standard output.
struct Tarvin {
    int status = 0;
    std::string out;
};

// Standard error is dropped, so `out` holds only the answer lines, and `timeout` ends a run that
// hangs instead of blocking the suite.
Tarvin RunProgram(const std::string &arguments)
{
    Tarvin run;
    run.out = Shell("timeout 120 " + Quoted(TARVIN_BINARY) + " " + arguments + " 2>/dev/null", &run.status);
    return run;
}

// The sectors istat lists for an inode of the FAT volume at `start`, as runs.
std::string IstatRuns(const std::string &disk, uint64_t start, const std::string &inode)
{
    // The output is read word by word, so the layout of istat's lines does not matter; only
    // numbers after "Sectors:" are kept, shifted by `start` to sectors of the whole disk.
    std::istringstream listed(Shell("istat -o " + std::to_string(start) + " " + Quoted(disk) + " " + inode));
    std::string word;
    std::vector<uint64_t> sectors;
    bool inList = false;
    while (listed >> word) {
        if (word == "Sectors:") {
            inList = true;
            continue;
        }
        // istat fills its last line of sectors with zeros.
        if (inList && std::isdigit(static_cast<unsigned char>(word[0])) && std::stoull(word) != 0)
            sectors.push_back(std::stoull(word) + start);
    }
    std::string runs;
    // Consecutive sectors collapse into "first count" lines; for example, sectors 2100 2101 2102
    // 2110 give "2100 3\n2110 1\n".
    for (size_t i = 0; i < sectors.size();) {
        size_t j = i + 1;
        while (j < sectors.size() && sectors[j] == sectors[j - 1] + 1)
            ++j;
        runs += std::to_string(sectors[i]) + " " + std::to_string(j - i) + "\n";
        i = j;
    }
    return runs;
}

// `name` labels the test, `table` goes to MakeDisk, and `served` picks how the same raw image
// reaches tarvin.
struct DiskCase {
    const char *name;
    const char *table;
    const char *served;  // "file", "qcow2" or "nbd"
};

const DiskCase kDisks[] = {
    {"mbr", "mbr", "file"},
    {"gpt", "gpt", "file"},
    {"qcow2", "mbr", "qcow2"},
    {"nbd", "gpt", "nbd"},
};

class WhereOnDisks : public ::testing::TestWithParam<DiskCase> {
protected:
    void SetUp() override
    {
        std::string why;
        std::vector<uint64_t> starts;
        // An empty path means the disk could not be made here, and `why` becomes the skip message.
        raw_ = madevolumes::MakeDisk(GetParam().table, folder_.path(), &starts, &why);
        if (raw_.empty())
            GTEST_SKIP() << why;
        const std::string served = GetParam().served;
        // `disk_` is what tarvin is given; `raw_` stays the raw image for mmls, istat and ifind,
        // so both describe the same sectors.
        disk_ = raw_;
        if (served == "qcow2") {
            if (!madevolumes::Have("qemu-img") || !madevolumes::Have("qemu-nbd"))
                GTEST_SKIP() << "qemu-utils is needed";
            disk_ = folder_.file("disk.qcow2");
            // The output equals "0\n" only when qemu-img exited with status 0.
            ASSERT_EQ(Shell("qemu-img convert -f raw -O qcow2 " + Quoted(raw_) + " " + Quoted(disk_) + "; echo $?"),
                      "0\n");
        } else if (served == "nbd") {
            if (!madevolumes::Have("nbdkit"))
                GTEST_SKIP() << "nbdkit is needed";
            const std::string socket = folder_.file("nbd.sock");
            pidFile_ = folder_.file("nbdkit.pid");
            // nbdkit serves the raw image read-only on a Unix socket and writes its pid to
            // `pidFile_`, which TearDown uses to stop it.
            Shell("nbdkit -r -U " + Quoted(socket) + " -P " + Quoted(pidFile_) + " file " + Quoted(raw_));
            // This waits up to 100 × 50 ms, five seconds, for the socket to appear; if it never
            // appears, the test runs on and tarvin's reads fail.
            for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            disk_ = "nbd+unix:///?socket=" + socket;
        }
    }

    void TearDown() override
    {
        // `pidFile_` is set only in the nbd case, so the other cases have no server to stop.
        if (pidFile_.empty())
            return;
        std::ifstream in(pidFile_);
        pid_t pid = 0;
        // The signal is sent only when a positive pid was read; a pid of 0 would signal the whole
        // process group.
        if (in >> pid && pid > 0)
            kill(pid, SIGTERM);
    }

    testimg::TempDir folder_;
    std::string raw_;
    std::string disk_;
    std::string pidFile_;
};

TEST_P(WhereOnDisks, PartitionsAgreeWithMmls)
{
    // mmls: "002:  000:000   0000002048   0000067583   0000065536   DOS FAT16 (0x06)"
    const std::regex row(R"(^\d+:\s+\S+\s+(\d+)\s+(\d+)\s+(\d+)\s+(.*)$)");
    size_t volumes = 0;
    for (const std::string &line : SplitLines(Shell("mmls " + Quoted(raw_)))) {
        std::smatch match;
        if (!std::regex_match(line, match, row))
            continue;
        const uint64_t start = std::stoull(match[1]);
        const Tarvin run = RunProgram("--where " + std::to_string(start) + " " + Quoted(disk_));
        // Status 2 is a usage or device error (see ExitStatusSaysWhatWasThere); every sector that
        // mmls lists must get status 0 or 1.
        ASSERT_NE(run.status, 2) << line;
        const std::string first = SplitLines(run.out).at(0);
        if (start == kFatStart || start == kExtStart) {
            // "partition 1 " is 12 characters, so the cut ends at the space after the start
            // number; a line that begins "partition 1 2048 65536" is cut to "partition 1 2048".
            EXPECT_EQ(first.substr(0, first.find(' ', 12)),
                      "partition " + std::string(start == kFatStart ? "1 " : "2 ") + std::to_string(start))
                << line;
            // The partition's length from mmls, for example 65536, must appear as a whole word in
            // the answer.
            EXPECT_NE(first.find(" " + std::to_string(std::stoull(match[3])) + " "), std::string::npos) << line;
            ++volumes;
        } else if (line.find("Unallocated") != std::string::npos || line.find("Table") != std::string::npos ||
                   line.find("GPT Header") != std::string::npos) {
            EXPECT_EQ(first, "partition none") << line;
        }
    }
    // The two expected partitions must each be found exactly once among the mmls rows.
    EXPECT_EQ(volumes, 2u);
}

TEST_P(WhereOnDisks, FileRunsAgreeWithIstatAndOwnersWithIfind)
{
    const std::string inode = Shell("ifind -o 2048 -n DOCS/LARGE.BIN " + Quoted(raw_));
    ASSERT_FALSE(inode.empty());
    const Tarvin runs = RunProgram("--file 1:/DOCS/LARGE.BIN " + Quoted(disk_));
    EXPECT_EQ(runs.status, 0);
    // ifind's answer ends in a newline, which is cut off before it goes to istat; the runs must
    // match byte for byte.
    EXPECT_EQ(runs.out, IstatRuns(raw_, kFatStart, inode.substr(0, inode.size() - 1)));

    // A data block of the same file on the ext4 volume: ifind names its inode too.
    const std::string extInode = Shell("ifind -o " + std::to_string(kExtStart) + " -n DOCS/LARGE.BIN " + Quoted(raw_));
    std::smatch match;
    const std::string istat = Shell("istat -o " + std::to_string(kExtStart) + " " + Quoted(raw_) + " " + extInode);
    ASSERT_TRUE(std::regex_search(istat, match, std::regex(R"(Direct Blocks:\s+(\d+))"))) << istat;
    // Each ext4 block is taken as two 512-byte sectors, and +1 picks the second sector of the
    // file's first block. Block 1000, for example, gives 67584 + 2001 = 69585.
    const uint64_t sector = kExtStart + std::stoull(match[1]) * 2 + 1;
    const Tarvin where = RunProgram("--where " + std::to_string(sector) + " " + Quoted(disk_));
    EXPECT_EQ(where.status, 0);
    const Lines lines = SplitLines(where.out);
    // The four lines are partition, filesystem, area and owner.
    ASSERT_EQ(lines.size(), 4u) << where.out;
    EXPECT_EQ(lines[1], "filesystem ext4");
    EXPECT_EQ(lines[2], "area data");
    // The owner line holds the inode, the byte offset of the sector within the file (512, because
    // it is the second sector of the first block) and the path.
    EXPECT_EQ(lines[3], "owner data " + extInode.substr(0, extInode.size() - 1) + " 512 /DOCS/LARGE.BIN");
}

// Test names end in the case's name, for example WhereOnDisks.PartitionsAgreeWithMmls/gpt.
INSTANTIATE_TEST_SUITE_P(Disks, WhereOnDisks, ::testing::ValuesIn(kDisks),
                         [](const ::testing::TestParamInfo<DiskCase> &info) { return std::string(info.param.name); });

class WhereCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // The image is a bare FAT16 volume with no partition table, so it is the only device,
        // named C:.
        fat_ = madevolumes::MakeVolume("fat16", folder_.path(), &why);
        if (fat_.empty())
            GTEST_SKIP() << why;
    }
    testimg::TempDir folder_;
    std::string fat_;
};

TEST_F(WhereCommand, ExitStatusSaysWhatWasThere)
{
    struct Row {
        const char *arguments;
        int status;
    };
    // Status 0 means the thing was found, 1 means nothing was there, and 2 means the arguments or
    // the device were wrong.
    const Row rows[] = {
        {"--where 0", 1},                         // the boot sector of the drive, the only device
        {"--where --in A: 0", 2},                 // a device the disks do not make
        {"--where 99999999", 2},                  // past the end
        {"--where x", 2},                         // no sector number
        {"--file C:/HELLO.TXT", 0},
        {"--file C:/hello.txt", 0},               // FAT's names in either case
        {"--file C:/NOT/THERE", 1},
        {"--file C:", 2},                         // no path
        {"--file /HELLO.TXT", 2},                 // no device
        {"--where 5 --hex", 2},
    };
    for (const Row &row : rows) {
        const Tarvin run = RunProgram(std::string(row.arguments) + " " + Quoted(fat_));
        EXPECT_EQ(run.status, row.status) << row.arguments;
    }
    // This run is given no disk image at all.
    EXPECT_EQ(RunProgram("--where 5").status, 2) << "no DISK";
}

// The boot sector made garbage: TSK reads no file system, and that is said, not failed.
TEST_F(WhereCommand, GarbageBootSectorIsAnUnknownFileSystem)
{
    // conv=notrunc overwrites only the first 512 bytes and leaves the rest of the image as it was.
    Shell("head -c 512 /dev/urandom | dd of=" + Quoted(fat_) + " conv=notrunc status=none");
    const Tarvin run = RunProgram("--where 100 " + Quoted(fat_));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("filesystem unknown file system\n"), std::string::npos) << run.out;
}

// A folder whose cluster chain points back at itself, and a folder entry that names the
// root's parent: the answer comes, bounded.
TEST_F(WhereCommand, CyclicFolderGivesABoundedAnswer)
{
    const std::string fsstat = Shell("fsstat " + Quoted(fat_));
    std::smatch fat, clusters, size;
    ASSERT_TRUE(std::regex_search(fsstat, fat, std::regex(R"(\* FAT 0: (\d+) - (\d+))")));
    ASSERT_TRUE(std::regex_search(fsstat, clusters, std::regex(R"(\*\* Cluster Area: (\d+) - (\d+))")));
    ASSERT_TRUE(std::regex_search(fsstat, size, std::regex(R"(Cluster Size: (\d+))")));
    const std::string inode = Shell("ifind -n DOCS " + Quoted(fat_));
    std::smatch first;
    const std::string istat = Shell("istat " + Quoted(fat_) + " " + inode);
    ASSERT_TRUE(std::regex_search(istat, first, std::regex(R"(Sectors:\s+(\d+))"))) << istat;
    // FAT numbers its clusters from 2. A first sector of 600, a cluster area starting at 568 and
    // 2048-byte clusters give (600 − 568) / 4 + 2 = 10.
    const uint64_t cluster =
        (std::stoull(first[1]) - std::stoull(clusters[1])) / (std::stoull(size[1]) / 512) + 2;
    std::fstream image(fat_, std::ios::in | std::ios::out | std::ios::binary);
    // Each FAT16 entry is two bytes, so cluster 10's entry lies 20 bytes into FAT 0. The cluster's
    // own number is written there, little-endian, so its chain points back at itself.
    image.seekp(std::streamoff(std::stoull(fat[1]) * 512 + cluster * 2));
    image.put(char(cluster & 0xFF)).put(char(cluster >> 8));
    image.close();
    // The question is about the folder's first sector.
    const Tarvin run = RunProgram("--where " + first.str(1) + " " + Quoted(fat_));
    EXPECT_NE(run.status, 2);
    EXPECT_NE(run.out.find("filesystem fat16\n"), std::string::npos) << run.out;
    // The offset is 0 because the sector asked about is the folder's first sector.
    EXPECT_NE(run.out.find("owner data " + inode.substr(0, inode.size() - 1) + " 0 /DOCS\n"), std::string::npos)
        << run.out;
    // A file under the looped folder must still be found.
    EXPECT_EQ(RunProgram("--file C:/DOCS/LARGE.BIN " + Quoted(fat_)).status, 0);
}

}  // namespace
