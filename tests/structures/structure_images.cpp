// SPDX-License-Identifier: Apache-2.0
#include "structure_images.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

#include "gpt_images.h"

namespace structimg {

namespace {

constexpr uint64_t kSector = 512;

// Paths go through testimg::ShellQuoted because every command here is a shell string.
std::string Quoted(const std::string &path) { return testimg::ShellQuoted(path); }

// The parentheses run an && chain as one subshell command; "" means RunTool returned 0, anything
// else is a message naming the step and the full command.
std::string Run(const std::string &command, const std::string &what)
{
    return testimg::RunTool("(" + command + ")") == 0 ? "" : what + " failed: " + command;
}

// A file system made in a scratch file and copied into the image at `start`.
std::string PutScratch(const std::string &image, uint64_t start, uint64_t sectors, const std::string &mkfs)
{
    // Removing the scratch file before truncate matters: truncate alone would keep an old file's
    // bytes. conv=notrunc writes into the image without cutting it short, and sparse skips zero
    // blocks instead of writing them.
    const std::string scratch = Quoted(image + ".fs");
    return Run("rm -f " + scratch + " && truncate -s " + std::to_string(sectors * kSector) + " " + scratch + " && " +
                   mkfs + " " + scratch + " && dd if=" + scratch + " of=" + Quoted(image) + " bs=512 seek=" +
                   std::to_string(start) + " conv=notrunc,sparse status=none && rm -f " + scratch,
               "mkfs");
}

std::string MkfsFat(const std::string &image, int bits, uint64_t start, uint64_t sectors)
{
    // The size argument is in 1 KiB units, hence sectors / 2: 20480 sectors give 10240. --offset
    // places the volume at `start` inside the image and -h records the same number as its hidden
    // sectors; FAT32 gets one sector per cluster.
    return Run("mkfs.fat -F " + std::to_string(bits) + (bits == 32 ? " -s 1" : "") + " --offset " +
                   std::to_string(start) + " -h " + std::to_string(start) + " " + Quoted(image) + " " +
                   std::to_string(sectors / 2),
               "mkfs.fat");
}

std::string MkfsExt4(const std::string &image, uint64_t start, uint64_t sectors)
{
    // With -b 1024 the size argument counts 1024-byte blocks, again sectors / 2, and the offset is
    // in bytes: 38912 sectors give 19922944.
    return Run("mkfs.ext4 -q -F -b 1024 -E offset=" + std::to_string(start * kSector) + " " + Quoted(image) + " " +
                   std::to_string(sectors / 2),
               "mkfs.ext4");
}

// Returns capture group 1 of the `index`-th match, counting from 0, or UINT64_MAX when there are
// fewer matches. Base 0 in std::stoull also accepts 0x-prefixed values.
uint64_t Number(const std::string &text, const std::string &pattern, int index = 0)
{
    const std::regex re(pattern);
    int seen = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        if (seen++ == index)
            return std::stoull((*it)[1].str(), nullptr, 0);
    return UINT64_MAX;
}

// UINT64_MAX stands for "not in the report", so a landmark the tool did not print is left out of
// the map rather than put at a bogus sector.
void PutIfFound(std::map<std::string, uint64_t> *marks, const std::string &name, uint64_t value)
{
    if (value != UINT64_MAX)
        (*marks)[name] = value;
}

std::map<std::string, uint64_t> ExfatMarks(const std::string &image, uint64_t start, uint64_t sectors)
{
    // The volume is cut out to a scratch file because dump.exfat is given only a file, not an
    // offset; timeout keeps a stuck dump from hanging the test.
    const std::string scratch = image + ".exfat";
    const std::string dump = ToolOutput("dd if=" + Quoted(image) + " of=" + Quoted(scratch) + " bs=512 skip=" +
                                        std::to_string(start) + " count=" + std::to_string(sectors) +
                                        " status=none && timeout 20 dump.exfat " + Quoted(scratch) + "; rm -f " +
                                        Quoted(scratch));
    // The main boot sector is sector 0 of an exFAT volume and the backup boot region starts at
    // sector 12, so both are fixed rather than read from the dump.
    std::map<std::string, uint64_t> marks{{"Bootsektor", 0}, {"Bootsektor (Sicherung)", 12}};
    const uint64_t fat = Number(dump, R"(FAT Offset\(sector offset\):\s+(\d+))");
    const uint64_t heap = Number(dump, R"(Cluster Heap Offset \(sector offset\):\s+(\d+))");
    const uint64_t root = Number(dump, R"(Root Cluster \(cluster offset\):\s+(\d+))");
    const uint64_t shift = Number(dump, R"(Sector per Cluster bits:\s+(\d+))");
    PutIfFound(&marks, "FAT 1", fat);
    // Data clusters are numbered from 2, so the root's sector is heap + (root − 2) × 2^shift; with
    // heap 2048, root 5 and shift 3 that is 2048 + 3 × 8 = 2072.
    if (heap != UINT64_MAX && root != UINT64_MAX && shift != UINT64_MAX)
        marks["Hauptverzeichnis"] = heap + ((root - 2) << shift);
    return marks;
}

}  // namespace

structures::SectorReader FileReader(const std::string &path, uint64_t firstSector)
{
    // A shared_ptr with a custom deleter keeps the descriptor open while any copy of the returned
    // reader lives and closes it once, with the last copy; a failed open stores −1, so every read
    // then fails.
    auto fd = std::shared_ptr<int>(new int(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), [](int *p) {
        if (*p >= 0)
            ::close(*p);
        delete p;
    });
    return [fd, firstSector](uint64_t first, uint32_t count, unsigned char *buffer) {
        const size_t bytes = size_t(count) * kSector;
        // A read succeeds only when pread returns every byte asked for, so one that runs past the
        // end of the file returns false. firstSector shifts every request, making sector 0 the
        // start of the volume.
        return ::pread(*fd, buffer, bytes, off_t((firstSector + first) * kSector)) == ssize_t(bytes);
    };
}

uint64_t FileSectors(const std::string &path)
{
    struct stat st {};
    // Whole sectors only: a trailing partial sector is dropped, and a file stat cannot see gives
    // 0.
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) / kSector : 0;
}

std::string ToolOutput(const std::string &command)
{
    // stderr is discarded so only the tool's report is parsed; if popen fails, the null pipe ends
    // the loop at once and "" is returned, and pclose runs on scope exit.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"), ::pclose);
    std::string out;
    char chunk[4096];
    for (size_t got; pipe && (got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
        out.append(chunk, got);
    return out;
}

std::string MissingTool()
{
    // The list is checked in order and the first tool `command -v` cannot find is returned, so a
    // skip message names one tool at a time.
    for (const char *tool : {"sfdisk", "sgdisk", "mkfs.fat", "mkfs.exfat", "mkntfs", "mkfs.ext4", "mmls", "fsstat",
                             "minfo", "dump.exfat"})
        if (testimg::RunTool(std::string("command -v ") + tool) != 0)
            return tool;
    return "";
}

std::string MakeMbrDisk(const std::string &path)
{
    // The sfdisk script gives the FAT16 primary sectors 2048–22527, an extended partition from
    // 22528 to the end, and logicals at 24576 (12288 sectors) and 38912 (40960 sectors); each mkfs
    // below uses those same numbers.
    if (std::string error = Run("rm -f " + Quoted(path) + " && truncate -s 64M " + Quoted(path) +
                                    " && printf 'label: dos\\nstart=2048, size=20480, type=6\\nstart=22528, type=5\\n"
                                    "start=24576, size=12288, type=1\\nstart=38912, size=40960, type=83\\n' | "
                                    "sfdisk -q " + Quoted(path),
                                "sfdisk");
        !error.empty())
        return error;
    // Each step runs only while no error has been returned, so the first failure is the one
    // reported.
    std::string error = MkfsFat(path, 16, 2048, 20480);
    if (error.empty())
        error = MkfsFat(path, 12, 24576, 12288);
    if (error.empty())
        error = MkfsExt4(path, 38912, 40960);
    return error;
}

std::string MakeGptDisk(const std::string &path)
{
    // Partition 1 starts at 2048 and is 66 MiB, 135168 sectors; each later one begins where the
    // previous ends, so 2 is at 137216, 3 at 202752 and 4 at 268288, each 65536 sectors long.
    if (std::string error = Run("rm -f " + Quoted(path) + " && truncate -s 200M " + Quoted(path) +
                                    " && sgdisk -o -n 1:2048:+66M -t 1:0700 -n 2:0:+32M -t 2:0700 -n 3:0:+32M "
                                    "-t 3:0700 -n 4:0:+32M -t 4:8300 " + Quoted(path),
                                "sgdisk");
        !error.empty())
        return error;
    std::string error = MkfsFat(path, 32, 2048, 135168);
    if (error.empty())
        error = PutScratch(path, 137216, 65536, "mkfs.exfat");
    if (error.empty())
        error = PutScratch(path, 202752, 65536, "mkntfs -F -Q -q -s 512 -p 202752 -H 255 -S 63");
    if (error.empty())
        error = MkfsExt4(path, 268288, 65536);
    return error;
}

std::map<std::string, uint64_t> ToolVolumeLandmarks(const std::string &image, uint64_t start, uint64_t sectors)
{
    // TSK 4.11's fsstat spins on exFAT volumes: exfatprogs reports on them instead.
    unsigned char first[kSector] = {};
    // Bytes 3 to 7 of an exFAT boot sector spell "EXFAT", which picks the dump.exfat path before
    // fsstat runs at all.
    if (FileReader(image, start)(0, 1, first) && std::string(reinterpret_cast<char *>(first) + 3, 5) == "EXFAT")
        return ExfatMarks(image, start, sectors);
    const std::string fsstat = ToolOutput("timeout 20 fsstat -o " + std::to_string(start) + " " + Quoted(image));
    std::map<std::string, uint64_t> marks;
    if (fsstat.find("File System Type: FAT") != std::string::npos) {
        PutIfFound(&marks, "Bootsektor", Number(fsstat, R"(\*\* Boot Sector: (\d+))"));
        PutIfFound(&marks, "FSInfo", Number(fsstat, R"(\*\* FS Info Sector: (\d+))"));
        PutIfFound(&marks, "Bootsektor (Sicherung)", Number(fsstat, R"(\*\* Backup Boot Sector: (\d+))"));
        for (int i = 0; i < 4; ++i)
            PutIfFound(&marks, "FAT " + std::to_string(i + 1), Number(fsstat, R"(\* FAT )" + std::to_string(i) + R"(: (\d+))"));
        PutIfFound(&marks, "Hauptverzeichnis", Number(fsstat, R"(\*\*+ Root Directory: (\d+))"));
    } else if (fsstat.find("File System Type: NTFS") != std::string::npos) {
        // fsstat gives the cluster size in bytes, so the MFT clusters are turned into sectors; the
        // backup boot sector is taken as the volume's last sector.
        const uint64_t cluster = Number(fsstat, R"(Cluster Size: (\d+))") / kSector;
        marks["Bootsektor"] = 0;
        marks["Bootsektor (Sicherung)"] = sectors - 1;
        marks["MFT"] = Number(fsstat, R"(First Cluster of MFT: (\d+))") * cluster;
        marks["MFT-Spiegel"] = Number(fsstat, R"(First Cluster of MFT Mirror: (\d+))") * cluster;
    } else if (fsstat.find("File System Type: Ext") != std::string::npos) {
        const uint64_t block = Number(fsstat, R"(Block Size: (\d+))");
        const auto at = [&](const std::string &pattern, int index) {
            const uint64_t n = Number(fsstat, pattern, index);
            // Turns a block number into a sector: with 1024-byte blocks, block 8193 becomes sector
            // 16386. A missing value stays UINT64_MAX for PutIfFound.
            return n == UINT64_MAX ? n : n * block / kSector;
        };
        // A superblock is 1024 bytes into its block 0, at the start of any other block.
        marks["Superblock"] = std::max<uint64_t>(at(R"(Super Block: (\d+))", 0), 1024 / kSector);
        PutIfFound(&marks, "Gruppendeskriptoren", at(R"(Group Descriptor Table: (\d+))", 0));
        // Requiring a newline and four spaces before "Inode Table" matches only lines with exactly
        // that indent; match index 1 of the other patterns is the first backup copy.
        PutIfFound(&marks, "Inode-Tabelle", at(R"(\n    Inode Table: (\d+))", 0));
        PutIfFound(&marks, "Superblock (Sicherung)", at(R"(Super Block: (\d+))", 1));
        PutIfFound(&marks, "Gruppendeskriptoren (Sicherung)", at(R"(Group Descriptor Table: (\d+))", 1));
    }
    return marks;
}

}  // namespace structimg
