/*
 * Reads a medium's partition table through libblkid and, when it is an MBR ("dos") table, reports
 * each entry as a ProbedPartition. It also says which MBR type bytes can become drives. Probe owns
 * the libblkid handle for one ProbePartitions call and frees it on every return.
 */
#include "partition_probe.h"

#include <blkid/blkid.h>
#include <cerrno>
#include <cstring>

namespace dos {

namespace {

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

// The MBR boot-indicator bit, tested in the flags libblkid reports for a partition.
constexpr unsigned long long kBootIndicatorActive = 0x80;

}  // namespace

// Only these seven type bytes make drives; any other, including extended containers, is refused.
bool IsRecognisedDriveType(uint8_t type)
{
    switch (type) {
    case 0x01: case 0x04: case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E:
        return true;
    default:
        return false;
    }
}

int ProbePartitions(int fd, bool *hasTable, std::vector<ProbedPartition> *partitions)
{
    *hasTable = false;
    partitions->clear();
    Probe probe;
    if (!probe.get())
        return ENOMEM;
    if (blkid_probe_set_device(probe.get(), fd, 0, 0) != 0)
        return EIO;
    // Superblock probing is off, so a filesystem signature cannot stand in for a table.
    blkid_probe_enable_superblocks(probe.get(), 0);
    blkid_probe_enable_partitions(probe.get(), 1);
    blkid_partlist list = blkid_probe_get_partitions(probe.get());
    // Finding no table is not an error: the call returns 0 with hasTable false.
    if (!list)
        return 0;
    blkid_parttable table = blkid_partlist_get_table(list);
    const char *tableType = table ? blkid_parttable_get_type(table) : nullptr;
    if (!tableType || std::strcmp(tableType, "dos") != 0)
        return 0;
    *hasTable = true;
    const int count = blkid_partlist_numof_partitions(list);
    for (int i = 0; i < count; ++i) {
        blkid_partition part = blkid_partlist_get_partition(list, i);
        // An entry libblkid cannot return is skipped, and the rest are still listed.
        if (!part)
            continue;
        ProbedPartition p;
        // Narrowed to the low byte, the width of an MBR type field.
        p.type = uint8_t(blkid_partition_get_type(part));
        p.start = uint64_t(blkid_partition_get_start(part));
        p.sectors = uint64_t(blkid_partition_get_size(part));
        p.number = blkid_partition_get_partno(part);
        p.active = (blkid_partition_get_flags(part) & kBootIndicatorActive) != 0;
        p.logical = blkid_partition_is_logical(part) != 0;
        p.extended = blkid_partition_is_extended(part) != 0;
        partitions->push_back(p);
    }
    return 0;
}

}  // namespace dos
