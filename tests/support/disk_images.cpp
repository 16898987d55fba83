// SPDX-License-Identifier: Apache-2.0
#include "disk_images.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <unistd.h>

#include "fat_boot_sector.h"
#include "fat_volume_writer.h"
#include "file_io.h"
#include "partition_table_writer.h"

namespace testimg {

namespace {

// Throws a std::runtime_error carrying strerror's text. Return codes from the dos writers are
// passed in here as well, so they are read as errno values.
[[noreturn]] void Fail(const std::string &what, int error)
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// This is the nftw callback. Because FTW_DEPTH visits a folder's contents before the folder
// itself, each folder is already empty when it is removed. A nonzero result stops the walk.
int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

// Closes the descriptor on every way out, including a throw.
class Fd {
public:
    // The 0644 mode applies only when O_CREAT makes a new file. O_CLOEXEC keeps the descriptor out
    // of child processes.
    Fd(const std::string &path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        if (fd_ < 0)
            Fail("open " + path, errno);
    }
    ~Fd() { ::close(fd_); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
private:
    int fd_;
};

// Uses TMPDIR only when it is set and not empty; otherwise /tmp.
std::string TempRoot()
{
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

TempDir::TempDir()
{
    std::string pattern = TempRoot() + "/tarvin-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why the writable buffer from pattern.data()
    // is passed.
    if (!::mkdtemp(pattern.data()))
        Fail("mkdtemp " + pattern, errno);
    path_ = pattern;
}

// FTW_PHYS makes the walk remove symbolic links themselves without following them. Removal errors
// are ignored, because a destructor cannot throw them.
TempDir::~TempDir() { ::nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::vector<PlacedVolume> MakeDiskImage(const std::string &path, const DiskSpec &spec)
{
    std::vector<dos::PartitionRequest> primaries, logicals;
    for (const VolumeSpec &v : spec.primaries)
        primaries.push_back({v.type, v.sectors, v.active});
    for (const VolumeSpec &v : spec.logicals)
        logicals.push_back({v.type, v.sectors, false});
    dos::DiskPlan plan;
    if (!dos::PlanDisk(spec.heads, spec.sectorsPerTrack, primaries, logicals, &plan))
        throw std::runtime_error("disk layout does not fit: " + path);
    // A totalSectors of 0 sizes the disk to end exactly where the plan ends.
    const uint64_t total = spec.totalSectors ? spec.totalSectors : plan.endSector;
    if (total < plan.endSector)
        throw std::runtime_error("partitions do not fit on the disk: " + path);

    Fd fd(path, O_RDWR | O_CREAT | O_TRUNC);
    // ftruncate gives the file its full size without writing any data, so unwritten sectors read
    // as zeros.
    if (::ftruncate(fd.get(), off_t(total * kSectorSize)) != 0)
        Fail("ftruncate " + path, errno);
    if (int rc = dos::WritePartitionTables(fd.get(), plan))
        Fail("partition tables " + path, rc);

    std::vector<PlacedVolume> placed;
    for (size_t i = 0; i < plan.partitions.size(); ++i) {
        const dos::PlannedPartition &part = plan.partitions[i];
        // Relies on plan.partitions listing the primaries first, in spec order, followed by the
        // logicals. For example, with one primary, index 1 maps to logicals[0].
        const VolumeSpec &v = part.logical ? spec.logicals[i - spec.primaries.size()] : spec.primaries[i];
        if (dos::IsFormattableFatType(part.type)) {
            dos::FatVolumeSpec fat;
            fat.sectors = part.sectors;
            // The hidden sector count is the partition's absolute start sector, which matches what
            // PlacedVolume reports.
            fat.hiddenSectors = part.start;
            fat.heads = uint16_t(spec.heads);
            fat.sectorsPerTrack = uint16_t(spec.sectorsPerTrack);
            fat.label = v.label;
            // Each volume's serial differs by its start sector. For example, a start of 63 gives
            // 0x19950601 + 0x3F = 0x19950640.
            fat.serial = 0x19950601u + part.start;
            if (int rc = dos::WriteFatVolume(fd.get(), part.start, fat))
                Fail("format volume at sector " + std::to_string(part.start) + " of " + path, rc);
        }
        // Every partition is listed whether it was formatted or not, in plan order.
        placed.push_back({part.type, part.start, part.sectors, part.logical});
    }
    return placed;
}

std::vector<PlacedVolume> MakeStandardDisk(const std::string &path)
{
    DiskSpec spec;
    spec.primaries = {{0x06, 64197, true}};
    spec.logicals = {{0x06, 32067}};
    return MakeDiskImage(path, spec);
}

void MakeFloppyImage(const std::string &path, const std::string &label)
{
    dos::FatVolumeSpec fat = dos::Floppy144Spec(label);
    // A fixed serial lets tests compare floppy boot sectors byte for byte.
    fat.serial = 0x14400000u;
    Fd fd(path, O_RDWR | O_CREAT | O_TRUNC);
    if (::ftruncate(fd.get(), off_t(fat.sectors) * kSectorSize) != 0)
        Fail("ftruncate " + path, errno);
    if (int rc = dos::WriteFatVolume(fd.get(), 0, fat))
        Fail("format floppy " + path, rc);
}

// Either all count bytes are read or the function throws; a short read never comes back as a
// result.
std::vector<unsigned char> ReadFileBytes(const std::string &path, uint64_t offset, uint64_t count)
{
    Fd fd(path, O_RDONLY);
    std::vector<unsigned char> bytes(count);
    if (int rc = dos::ReadFully(fd.get(), bytes.data(), bytes.size(), offset))
        Fail("read " + path, rc);
    return bytes;
}

void WriteFileBytes(const std::string &path, uint64_t offset, const std::vector<unsigned char> &bytes)
{
    // There is no O_TRUNC, so bytes outside the written range keep their contents.
    Fd fd(path, O_RDWR | O_CREAT);
    if (int rc = dos::WriteFully(fd.get(), bytes.data(), bytes.size(), offset))
        Fail("write " + path, rc);
}

}  // namespace testimg
