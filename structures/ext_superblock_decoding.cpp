// SPDX-License-Identifier: Apache-2.0
#include "ext_superblock_decoding.h"

#include <cstring>

#include "ext_superblock_layout.h"
#include "little_endian_fields.h"

namespace structures {

// Rejects input without the magic number. *out is written only after every check passes, so it
// stays untouched on false.
bool DecodeExtSuperblock(const unsigned char *s, ExtSuperblock *out)
{
    if (ReadLe16(s + kExtMagicAt) != kExtMagic)
        return false;
    ExtSuperblock sb;
    const uint32_t logBlockSize = ReadLe32(s + kExtLogBlockSizeAt);
    // A larger log would shift 1024 past a sensible block size. The cap of 6 allows 65536-byte
    // blocks at most.
    if (logBlockSize > 6)
        return false;
    // Example: log 2 gives 1024 << 2 = 4096-byte blocks.
    sb.blockSize = 1024u << logBlockSize;
    sb.inodesCount = ReadLe32(s + kExtInodesCountAt);
    sb.firstDataBlock = ReadLe32(s + kExtFirstDataBlockAt);
    sb.blocksPerGroup = ReadLe32(s + kExtBlocksPerGroupAt);
    sb.inodesPerGroup = ReadLe32(s + kExtInodesPerGroupAt);
    sb.revision = ReadLe32(s + kExtRevisionAt);
    // Revision 0 has no inode size field, so 128 is assumed.
    sb.inodeSize = sb.revision == 0 ? 128 : ReadLe16(s + kExtInodeSizeAt);
    sb.compat = ReadLe32(s + kExtFeatureCompatAt);
    sb.incompat = ReadLe32(s + kExtFeatureIncompatAt);
    sb.roCompat = ReadLe32(s + kExtFeatureRoCompatAt);
    sb.journalInode = ReadLe32(s + kExtJournalInodeAt);
    std::memcpy(sb.uuid, s + kExtUuidAt, sizeof sb.uuid);
    const char *name = reinterpret_cast<const char *>(s + kExtVolumeNameAt);
    // The name field need not end in NUL; strnlen stops at the field's length.
    sb.volumeName.assign(name, strnlen(name, kExtVolumeNameLength));
    const bool wide = sb.incompat & kExtIncompat64Bit;
    // The high 32 bits of the block count are added only with the 64-bit feature; otherwise the
    // high field is ignored.
    sb.blocksCount = ReadLe32(s + kExtBlocksCountAt) | (wide ? uint64_t(ReadLe32(s + kExtBlocksCountHighAt)) << 32 : 0);
    sb.descriptorSize = wide ? ReadLe16(s + kExtDescriptorSizeAt) : kExtSmallDescriptor;
    // A group's block bitmap is one block: it cannot cover more blocks than it has bits.
    // A 64-bit volume's descriptors hold the high halves, so they are 64 bytes at least;
    // e2fsprogs and the kernel refuse any other size as they do (fsstat reads 32).
    if (sb.blocksPerGroup == 0 || sb.blocksPerGroup > 8 * sb.blockSize || sb.blocksCount <= sb.firstDataBlock ||
        sb.descriptorSize < (wide ? kExtLargeDescriptor : kExtSmallDescriptor) ||
        sb.descriptorSize > kExtLargestDescriptor || (sb.descriptorSize & (sb.descriptorSize - 1)) != 0)
        return false;
    // Rounds up to whole groups, and the checks above rule out a zero divisor. For example, 100000
    // blocks, first data block 1 and 8192 per group give (99999 + 8191) / 8192 = 13.
    sb.groupCount = (sb.blocksCount - sb.firstDataBlock + sb.blocksPerGroup - 1) / sb.blocksPerGroup;
    *out = sb;
    return true;
}

// Each field is the low 32 bits, plus the high 32 bits from the second offset only when
// descriptors are at least the large size. Small descriptors have no high halves.
ExtGroupDescriptor DecodeExtGroupDescriptor(const unsigned char *bytes, uint16_t descriptorSize)
{
    const bool wide = descriptorSize >= kExtLargeDescriptor;
    auto field = [&](unsigned low, unsigned high) {
        return ReadLe32(bytes + low) | (wide ? uint64_t(ReadLe32(bytes + high)) << 32 : 0);
    };
    return {field(kExtGroupBlockBitmapAt, kExtGroupBlockBitmapHighAt),
            field(kExtGroupInodeBitmapAt, kExtGroupInodeBitmapHighAt),
            field(kExtGroupInodeTableAt, kExtGroupInodeTableHighAt)};
}

}  // namespace structures
