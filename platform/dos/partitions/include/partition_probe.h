// SPDX-License-Identifier: Apache-2.0
// Partition discovery through libblkid: the entries of an MBR partition table and its
// extended chain, or of a GPT, as the kernel's own probing library reads them; and which
// file system a partition holds.
#ifndef TARVIN_PARTITION_PROBE_H
#define TARVIN_PARTITION_PROBE_H

#include <cstdint>
#include <string>
#include <vector>

#include "status.h"

namespace dos {

struct ProbedPartition {
    uint8_t type = 0;    // MBR type byte; 0 on a GPT
    uint64_t start = 0;  // absolute, in 512-byte sectors whatever the table's unit
    uint64_t sectors = 0;
    int number = 0;      // 1-4 primaries, 5 on logical drives in chain order; a GPT's entry number
    bool active = false;
    bool logical = false;
    bool extended = false;
    std::string typeGuid;  // GPT only, as libblkid spells it
};

enum class TableKind { None, Mbr, Gpt };

// `unit` is the sector size the tables count in (libblkid asks a block device itself).
// A protective or hybrid MBR makes a GPT.
Status ProbePartitionTable(int fd, uint32_t unit, TableKind *kind, std::vector<ProbedPartition> *partitions);

// The MBR table alone, in 512-byte sectors: `hasTable` false for anything else.
Status ProbePartitions(int fd, bool *hasTable, std::vector<ProbedPartition> *partitions);

// Types that become drives; extended containers (05, 0F) never do.
bool IsRecognisedDriveType(uint8_t type);

enum class FileSystem { Unknown, Fat12, Fat16, Fat32, Ntfs, Exfat };

// The file system whose superblock libblkid finds in the byte range.
FileSystem ProbeFileSystem(int fd, uint32_t unit, uint64_t offset, uint64_t size);

// The type byte an MBR entry of that file system would carry: 0 for one that makes no
// drive. `beyondChs` when the partition ends past what CHS addresses reach.
uint8_t MbrTypeOf(FileSystem fileSystem, uint64_t sectors, bool beyondChs);

}  // namespace dos

#endif
