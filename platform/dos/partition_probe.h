// Partition discovery through libblkid: the entries of an MBR partition table and its
// extended chain, as the kernel's own probing library reads them.
#ifndef TARVIN_PARTITION_PROBE_H
#define TARVIN_PARTITION_PROBE_H

#include <cstdint>
#include <vector>

namespace dos {

struct ProbedPartition {
    uint8_t type = 0;
    uint64_t start = 0;  // absolute, in 512-byte sectors
    uint64_t sectors = 0;
    int number = 0;      // 1-4 primaries, 5 on logical drives in chain order
    bool active = false;
    bool logical = false;
    bool extended = false;
};

// 0 or an errno; `hasTable` false when the medium carries no MBR partition table.
int ProbePartitions(int fd, bool *hasTable, std::vector<ProbedPartition> *partitions);

// Types that become drives; extended containers (05, 0F) never do.
bool IsRecognisedDriveType(uint8_t type);

}  // namespace dos

#endif
