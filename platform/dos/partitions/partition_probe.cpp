// SPDX-License-Identifier: Apache-2.0
#include "partition_probe.h"

#include <blkid/blkid.h>
#include <cerrno>
#include <cstring>

namespace dos {

namespace {

// Owns one libblkid probe and frees it when it leaves scope; copying is deleted so that no probe
// is freed twice, and get() is null when allocation failed.
class Probe {
public:
    Probe() : probe_(blkid_new_probe()) {}
    ~Probe() { if (probe_) blkid_free_probe(probe_); }
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;
    blkid_probe get() const { return probe_; }
private:
    blkid_probe probe_;
};

// The bit in a DOS partition's flags that marks it active.
constexpr unsigned long long kBootIndicatorActive = 0x80;
// The largest sector count that still gets type 04: 65535 sectors give 0x04, 65536 give 0x06.
constexpr uint64_t kLargestFat16Small = 0xFFFF;

// libblkid's partition starts and sizes are in 512-byte sectors whatever the sector size
// it was given: that only tells it where the table's own LBAs lie.
ProbedPartition ReadPartition(blkid_partition part, bool gpt)
{
    ProbedPartition p;
    p.start = uint64_t(blkid_partition_get_start(part));
    p.sectors = uint64_t(blkid_partition_get_size(part));
    p.number = blkid_partition_get_partno(part);
    // A GPT entry carries only its type GUID here; type, active, logical and extended keep their
    // zero defaults.
    if (gpt) {
        const char *guid = blkid_partition_get_type_string(part);
        p.typeGuid = guid ? guid : "";
        return p;
    }
    p.type = uint8_t(blkid_partition_get_type(part));
    p.active = (blkid_partition_get_flags(part) & kBootIndicatorActive) != 0;
    p.logical = blkid_partition_is_logical(part) != 0;
    p.extended = blkid_partition_is_extended(part) != 0;
    return p;
}

}  // namespace

// Only these seven MBR types answer true, so the 05 and 0F containers and every other type answer
// false.
bool IsRecognisedDriveType(uint8_t type)
{
    switch (type) {
    case 0x01: case 0x04: case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E:
        return true;
    default:
        return false;
    }
}

Status ProbePartitionTable(int fd, uint32_t unit, TableKind *kind, std::vector<ProbedPartition> *partitions)
{
    *kind = TableKind::None;
    // Both outputs are reset first, so every early return leaves kind None and an empty list.
    partitions->clear();
    Probe probe;
    if (!probe.get())
        return Status::Errno(ENOMEM);
    // An offset and size of 0 probe the whole device.
    if (blkid_probe_set_device(probe.get(), fd, 0, 0) != 0)
        return Status::Errno(EIO);
    // A unit of 0 keeps the sector size libblkid finds for itself.
    if (unit != 0 && blkid_probe_set_sectorsize(probe.get(), unit) != 0)
        return Status::Errno(EIO);
    // Superblock probing is off, so only partition tables are looked for.
    blkid_probe_enable_superblocks(probe.get(), 0);
    blkid_probe_enable_partitions(probe.get(), 1);
    blkid_partlist list = blkid_probe_get_partitions(probe.get());
    // A missing partition list or table type is no error: the result is Ok with kind None.
    if (!list)
        return Status::Ok();
    blkid_parttable table = blkid_partlist_get_table(list);
    const char *tableType = table ? blkid_parttable_get_type(table) : nullptr;
    if (!tableType)
        return Status::Ok();
    const bool gpt = std::strcmp(tableType, "gpt") == 0;
    // Only DOS and GPT tables count; any other table type leaves kind None and the list empty.
    if (!gpt && std::strcmp(tableType, "dos") != 0)
        return Status::Ok();
    *kind = gpt ? TableKind::Gpt : TableKind::Mbr;
    const int count = blkid_partlist_numof_partitions(list);
    for (int i = 0; i < count; ++i) {
        blkid_partition part = blkid_partlist_get_partition(list, i);
        // A GPT's list may also hold the entries of a table nested in one of its
        // partitions (a BSD label); only the GPT's own are partitions of the disk.
        if (!part || (gpt && blkid_partition_get_table(part) != table))
            continue;
        partitions->push_back(ReadPartition(part, gpt));
    }
    return Status::Ok();
}

// Probes with unit 0; a GPT, the absence of a table, or a failure all give hasTable false and an
// empty list, and a failure's Status is returned.
Status ProbePartitions(int fd, bool *hasTable, std::vector<ProbedPartition> *partitions)
{
    TableKind kind = TableKind::None;
    const Status rc = ProbePartitionTable(fd, 0, &kind, partitions);
    *hasTable = rc.ok() && kind == TableKind::Mbr;
    if (!*hasTable)
        partitions->clear();
    return rc;
}

FileSystem ProbeFileSystem(int fd, uint32_t unit, uint64_t offset, uint64_t size)
{
    Probe probe;
    // The probe sees only the given byte range, so a superblock is sought at the partition's start
    // rather than the disk's.
    if (!probe.get() || blkid_probe_set_device(probe.get(), fd, blkid_loff_t(offset), blkid_loff_t(size)) != 0)
        return FileSystem::Unknown;
    if (unit != 0)
        blkid_probe_set_sectorsize(probe.get(), unit);
    blkid_probe_enable_partitions(probe.get(), 0);
    blkid_probe_enable_superblocks(probe.get(), 1);
    // VERSION is requested because vfat alone does not say which FAT it is.
    blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION);
    // Any nonzero result, whether nothing was found, more than one file system matched, or an
    // error occurred, gives Unknown.
    if (blkid_do_safeprobe(probe.get()) != 0)
        return FileSystem::Unknown;
    const char *type = nullptr;
    if (blkid_probe_lookup_value(probe.get(), "TYPE", &type, nullptr) != 0 || !type)
        return FileSystem::Unknown;
    if (std::strcmp(type, "ntfs") == 0)
        return FileSystem::Ntfs;
    if (std::strcmp(type, "exfat") == 0)
        return FileSystem::Exfat;
    // Any type other than ntfs, exfat or vfat, and a vfat without a FAT12, FAT16 or FAT32 version,
    // give Unknown.
    if (std::strcmp(type, "vfat") != 0)
        return FileSystem::Unknown;
    const char *version = nullptr;
    if (blkid_probe_lookup_value(probe.get(), "VERSION", &version, nullptr) != 0 || !version)
        return FileSystem::Unknown;
    if (std::strcmp(version, "FAT12") == 0)
        return FileSystem::Fat12;
    if (std::strcmp(version, "FAT16") == 0)
        return FileSystem::Fat16;
    if (std::strcmp(version, "FAT32") == 0)
        return FileSystem::Fat32;
    return FileSystem::Unknown;
}

// FAT32 gets 0x0C when the partition ends past CHS reach and 0x0B otherwise; NTFS and exFAT share
// 0x07, and Unknown gives 0, which IsRecognisedDriveType rejects.
uint8_t MbrTypeOf(FileSystem fileSystem, uint64_t sectors, bool beyondChs)
{
    switch (fileSystem) {
    case FileSystem::Fat12: return 0x01;
    case FileSystem::Fat16: return sectors <= kLargestFat16Small ? 0x04 : 0x06;
    case FileSystem::Fat32: return beyondChs ? 0x0C : 0x0B;
    case FileSystem::Ntfs:
    case FileSystem::Exfat: return 0x07;
    default: return 0;
    }
}

}  // namespace dos
