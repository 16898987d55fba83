// SPDX-License-Identifier: Apache-2.0
// The superblock of an ext2/3/4 file system and its group descriptors.
#ifndef TARVIN_EXT_SUPERBLOCK_DECODING_H
#define TARVIN_EXT_SUPERBLOCK_DECODING_H

#include <cstdint>
#include <string>

namespace structures {

struct ExtSuperblock {
    uint32_t inodesCount = 0;
    uint64_t blocksCount = 0;  // with the high half on 64-bit file systems
    uint32_t firstDataBlock = 0;
    uint32_t blockSize = 0;    // bytes: 1024 to 65536
    uint32_t blocksPerGroup = 0, inodesPerGroup = 0;
    uint32_t revision = 0;
    uint16_t inodeSize = 0;
    uint32_t compat = 0, incompat = 0, roCompat = 0;
    uint32_t journalInode = 0;   // 0 without a journal in an inode
    unsigned char uuid[16] = {};
    std::string volumeName;      // up to its first NUL
    uint16_t descriptorSize = 0; // 32, or the superblock's own on 64-bit file systems
    uint64_t groupCount = 0;
};

// The 1024 bytes of a superblock. False without the magic number or with sizes that
// make no groups.
bool DecodeExtSuperblock(const unsigned char *superblock, ExtSuperblock *out);

// The block where the group descriptors of group 0 begin (after the superblock's).
inline uint64_t ExtDescriptorBlock(const ExtSuperblock &sb) { return uint64_t(sb.firstDataBlock) + 1; }

struct ExtGroupDescriptor {
    uint64_t blockBitmap = 0, inodeBitmap = 0, inodeTable = 0;
};

// One descriptor of `descriptorSize` bytes (32, or 64 and more with the high halves).
ExtGroupDescriptor DecodeExtGroupDescriptor(const unsigned char *bytes, uint16_t descriptorSize);

}  // namespace structures

#endif
