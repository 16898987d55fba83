// SPDX-License-Identifier: Apache-2.0
// Places partitions on a disk and writes its master boot record and the chain of
// extended boot records for the logical drives.
#ifndef TARVIN_PARTITION_TABLE_WRITER_H
#define TARVIN_PARTITION_TABLE_WRITER_H

#include <cstdint>
#include <vector>

namespace dos {

struct PartitionRequest {
    uint8_t type = 0;
    uint32_t sectors = 0;
    bool active = false;
};

struct PlannedPartition {
    uint8_t type = 0;
    bool active = false;
    bool logical = false;
    uint32_t start = 0;        // absolute sector of the volume
    uint32_t sectors = 0;
    uint32_t tableSector = 0;  // sector of the table that describes it: 0, or its EBR
};

struct DiskPlan {
    uint32_t heads = 0;
    uint32_t sectorsPerTrack = 0;
    std::vector<PlannedPartition> partitions;  // primaries in table order, then logicals in chain order
    uint32_t extendedStart = 0;                // 0 when there are no logical drives
    uint32_t extendedSectors = 0;
    uint64_t endSector = 0;                    // first sector after the last partition
};

// The three CHS bytes of a partition entry; addresses beyond cylinder 1023 are clamped
// to the largest one the geometry can express.
void EncodeChs(uint32_t lba, uint32_t heads, uint32_t sectorsPerTrack, unsigned char out[3]);

// Primaries from sector 63 on (rounded up to a track), each track aligned; the logical
// drives in one extended partition after them, each behind a track that holds its EBR.
// False when more than four table entries would be needed or a size does not fit.
bool PlanDisk(uint32_t heads, uint32_t sectorsPerTrack, const std::vector<PartitionRequest> &primaries,
              const std::vector<PartitionRequest> &logicals, DiskPlan *plan);

// Writes the MBR and every EBR of the plan (boot code area zeroed); 0 or an errno.
int WritePartitionTables(int fd, const DiskPlan &plan);

}  // namespace dos

#endif
