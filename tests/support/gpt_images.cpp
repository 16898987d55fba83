// SPDX-License-Identifier: Apache-2.0
#include "gpt_images.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "loop_device.h"

namespace testimg {

namespace {

// FAT16 needs between 4085 and 65524 clusters: the smallest clusters that keep below
// the most.
std::string Fat16ClusterOption(uint64_t bytes, unsigned sectorSize)
{
    // Counts raw sectors only, halving the cluster count until it is at most 65000. For 1 GiB of
    // 512-byte sectors (2097152 sectors) the loop stops at 64 sectors per cluster, giving 32768
    // clusters and "-s 64 ".
    uint64_t sectorsPerCluster = 1;
    while (bytes / sectorSize / sectorsPerCluster > 65000)
        sectorsPerCluster *= 2;
    return "-s " + std::to_string(sectorsPerCluster) + " ";
}

std::string MkfsCommand(FileSystemKind kind, uint64_t bytes, unsigned sectorSize, const std::string &file)
{
    const std::string size = std::to_string(sectorSize);
    switch (kind) {
    // FAT12 leaves the cluster size to mkfs.fat.
    case FileSystemKind::Fat12: return "mkfs.fat -F 12 -S " + size + " " + file;
    case FileSystemKind::Fat16: return "mkfs.fat -F 16 " + Fat16ClusterOption(bytes, sectorSize) + "-S " + size + " " + file;
    // FAT32 is made with one-sector clusters.
    case FileSystemKind::Fat32: return "mkfs.fat -F 32 -s 1 -S " + size + " " + file;
    case FileSystemKind::Ntfs: return "mkntfs -F -Q -q -s " + size + " " + file;
    // exFAT is made without the sector size, so mkfs.exfat picks its own.
    case FileSystemKind::Exfat: return "mkfs.exfat " + file;
    case FileSystemKind::None: break;
    }
    return "";
}

// The scratch file's data at `offset` of the image; all-zero blocks are skipped so a
// file system near the end of a sparse terabyte image costs only what it holds.
std::string CopyInto(const std::string &from, const std::string &image, uint64_t offset)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(image.c_str(), O_WRONLY | O_CLOEXEC);
    std::string error;
    // Zero-skipping works in 1 MiB blocks: a block with any non-zero byte is written whole.
    std::vector<char> block(1 << 20);
    for (uint64_t at = 0; in >= 0 && out >= 0 && error.empty();) {
        const ssize_t got = ::pread(in, block.data(), block.size(), off_t(at));
        if (got <= 0)
            break;
        bool zero = true;
        for (ssize_t i = 0; i < got && zero; ++i)
            zero = block[size_t(i)] == 0;
        if (!zero && ::pwrite(out, block.data(), size_t(got), off_t(offset + at)) != got)
            error = "cannot write into " + image;
        at += uint64_t(got);
    }
    // On an open failure the loop never ran, so this message replaces the empty error.
    if (in < 0 || out < 0)
        error = "cannot open " + from + " or " + image;
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return error;
}

// Gives one sfdisk line per partition, in image sectors, such as "start=2048, size=204800,
// type=EBD0A0A2-…".
std::string SfdiskScript(const std::vector<GptPartitionSpec> &partitions)
{
    std::string script = "label: gpt\n";
    for (const GptPartitionSpec &p : partitions)
        script += "start=" + std::to_string(p.start) + ", size=" + std::to_string(p.sectors) + ", type=" + p.typeGuid + "\n";
    return script;
}

std::string WriteTable(const std::string &target, const std::vector<GptPartitionSpec> &partitions)
{
    // printf '%s' passes the script's % signs and backslashes through literally. The two sfdisk
    // options keep the kernel from rereading or being told of the new table.
    const std::string command = "printf '%s' " + ShellQuoted(SfdiskScript(partitions)) + " | sfdisk -q --no-reread --no-tell-kernel " + ShellQuoted(target);
    return RunTool(command) == 0 ? "" : "sfdisk failed on " + target;
}

// Standard reflected CRC-32 (polynomial 0xEDB88320, as GPT uses), over only the first `size`
// bytes.
uint32_t Crc32(const std::vector<unsigned char> &data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian read of `width` bytes: bytes 01 02 at `at` give 0x0201.
uint64_t Le(const std::vector<unsigned char> &bytes, size_t at, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

void PutLe(std::vector<unsigned char> *bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        (*bytes)[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

bool ReadAt(int fd, uint64_t offset, std::vector<unsigned char> *bytes)
{
    return ::pread(fd, bytes->data(), bytes->size(), off_t(offset)) == ssize_t(bytes->size());
}

bool WriteAt(int fd, uint64_t offset, const std::vector<unsigned char> &bytes)
{
    return ::pwrite(fd, bytes.data(), bytes.size(), off_t(offset)) == ssize_t(bytes.size());
}

// One GPT header at `lba` and its entry array: the entry moved, both CRCs made again.
bool RewriteOneTable(int fd, uint64_t lba, int number, uint64_t firstLba, uint64_t lastLba, uint64_t *alternate)
{
    // Byte offsets are LBA times 512, so this only fits 512-byte-sector images.
    std::vector<unsigned char> header(512);
    if (!ReadAt(fd, lba * 512, &header))
        return false;
    // GPT header fields: entry-array LBA at 72, entry count at 80, entry size at 84.
    const uint64_t entries = Le(header, 72, 8);
    const uint64_t count = Le(header, 80, 4), entrySize = Le(header, 84, 4);
    std::vector<unsigned char> array(count * entrySize);
    if (!ReadAt(fd, entries * 512, &array))
        return false;
    // Within entry `number`, the first LBA sits at 32 and the last at 40.
    PutLe(&array, size_t(number - 1) * entrySize + 32, firstLba, 8);
    PutLe(&array, size_t(number - 1) * entrySize + 40, lastLba, 8);
    // The entry-array CRC at 88 must be updated before the header CRC, which covers it.
    PutLe(&header, 88, Crc32(array, array.size()), 4);
    // The header CRC field is zeroed before the CRC is taken over the header size stored at 12.
    PutLe(&header, 16, 0, 4);
    PutLe(&header, 16, Crc32(header, size_t(Le(header, 12, 4))), 4);
    *alternate = Le(header, 32, 8);
    return WriteAt(fd, entries * 512, array) && WriteAt(fd, lba * 512, header);
}

}  // namespace

// Rewrites the primary at LBA 1 first, then the backup at the LBA the primary names. The backup's
// own alternate is discarded.
std::string RewriteGptEntry(const std::string &image, int number, uint64_t firstLba, uint64_t lastLba)
{
    const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    uint64_t backup = 0, ignored = 0;
    const bool done = fd >= 0 && RewriteOneTable(fd, 1, number, firstLba, lastLba, &backup)
                      && RewriteOneTable(fd, backup, number, firstLba, lastLba, &ignored);
    if (fd >= 0)
        ::close(fd);
    return done ? "" : "cannot rewrite the GPT of " + image;
}

// Each ' becomes '\'' so it survives inside single quotes: a'b becomes 'a'\''b'.
std::string ShellQuoted(const std::string &path)
{
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int RunTool(const std::string &command)
{
    // Output is discarded. The result is -1 when the shell did not exit normally.
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string MissingGptTool()
{
    // Checked in this order through `command -v`; the first one missing is returned.
    for (const char *tool : {"sfdisk", "sgdisk", "mkfs.fat", "mkntfs", "mkfs.exfat"})
        if (RunTool(std::string("command -v ") + tool) != 0)
            return tool;
    return "";
}

std::string PutFileSystem(const std::string &image, uint64_t offset, uint64_t bytes, FileSystemKind kind,
                          unsigned sectorSize)
{
    const std::string scratch = image + ".fs";
    // Emptying first drops the data of a scratch file left over; a missing file is fine.
    if (::truncate(scratch.c_str(), 0) != 0 && errno != ENOENT)
        return "cannot reuse " + scratch;
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // ftruncate makes a sparse file of exactly the file system's size.
    if (fd < 0 || ::ftruncate(fd, off_t(bytes)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return "cannot make " + scratch;
    }
    ::close(fd);
    std::string error;
    // The command runs with the quoted path, but the error message shows it unquoted.
    if (RunTool(MkfsCommand(kind, bytes, sectorSize, ShellQuoted(scratch))) != 0)
        error = "mkfs failed: " + MkfsCommand(kind, bytes, sectorSize, scratch);
    if (error.empty())
        error = CopyInto(scratch, image, offset);
    ::unlink(scratch.c_str());
    return error;
}

std::string MakeGptImage(const std::string &path, uint64_t bytes, const std::vector<GptPartitionSpec> &partitions,
                         unsigned sectorSize)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t(bytes)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return "cannot make " + path + " (a file system without files this large?)";
    }
    ::close(fd);
    // A 512-byte image takes its table directly from sfdisk. Any other size goes through a loop
    // device of that logical sector size, so sfdisk counts in those sectors; the device is
    // detached when this block ends, before file systems are copied.
    if (sectorSize == 512) {
        if (std::string error = WriteTable(path, partitions); !error.empty())
            return error;
    } else {
        std::string whyNot;
        auto loop = LoopDevice::Attach(path, &whyNot, sectorSize);
        if (!loop)
            return whyNot;
        if (std::string error = WriteTable(loop->path(), partitions); !error.empty())
            return error;
    }
    for (const GptPartitionSpec &p : partitions) {
        if (p.fileSystem == FileSystemKind::None)
            continue;
        // Starts and sizes are in image sectors: with 4096-byte sectors, start 256 becomes byte
        // offset 1048576.
        std::string error = PutFileSystem(path, p.start * sectorSize, p.sectors * sectorSize, p.fileSystem, sectorSize);
        if (!error.empty())
            return error;
    }
    return "";
}

}  // namespace testimg
