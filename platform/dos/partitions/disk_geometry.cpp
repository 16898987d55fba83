// SPDX-License-Identifier: Apache-2.0
#include "disk_geometry.h"

#include <algorithm>
#include <vector>

#include "little_endian_fields.h"
#include "mbr_layout.h"

namespace dos {

namespace {

// An MBR CHS field holds cylinders only up to 1023, so a partition that starts or ends beyond that
// is written with its cylinder clamped to this value.
constexpr uint32_t kClampedCylinder = 1023;

struct ChsPoint {
    uint64_t lba;  // an entry's last sector may lie past 2^32
    uint32_t cylinder, head, sector;
};

// A CHS triple packs the head into byte 0, the sector into the low six bits of byte 1, and the
// cylinder's two high bits into byte 1's top bits above byte 2: {0xFE, 0xFF, 0xFF} decodes to head
// 254, sector 63, cylinder 0xFF | 0x300 = 1023.
ChsPoint Decode(const unsigned char *chs, uint64_t lba)
{
    return {lba, uint32_t(chs[2]) | (uint32_t(chs[1] & 0xC0) << 2), chs[0], uint32_t(chs[1] & 0x3F)};
}

// True when converting the LBA with this geometry gives back the stored triple; a stored 1023 also
// matches any computed cylinder from 1023 up, since such addresses were clamped.
bool Agrees(const ChsPoint &p, uint32_t heads, uint32_t spt)
{
    const uint64_t cylinder = p.lba / (heads * spt);
    if (cylinder >= kClampedCylinder && p.cylinder == kClampedCylinder)
        return true;
    return cylinder == p.cylinder && (p.lba / spt) % heads == p.head && p.lba % spt + 1 == p.sector;
}

}  // namespace

bool GeometryFromPartitionTable(const unsigned char *mbr, TrackGeometry *geometry)
{
    std::vector<ChsPoint> points;
    uint32_t maxHead = 0, maxSector = 0;
    for (unsigned i = 0; i < kPartitionEntryCount; ++i) {
        const unsigned char *e = mbr + kPartitionTableOffset + i * kPartitionEntrySize;
        const uint32_t start = ReadLe32(e + kEntryStartSector), size = ReadLe32(e + kEntrySectorCount);
        if (e[kEntryType] == 0 || size == 0)
            continue;
        const uint64_t last = uint64_t(start) + size - 1;
        for (ChsPoint p : {Decode(e + kEntryFirstChs, start), Decode(e + kEntryLastChs, last)}) {
            if (p.sector == 0)
                return false;  // no CHS values written
            maxHead = std::max(maxHead, p.head);
            maxSector = std::max(maxSector, p.sector);
            points.push_back(p);
        }
    }
    if (points.empty())
        return false;
    // The smallest geometry that holds every address seen and reproduces all of them.
    for (uint32_t spt = maxSector; spt <= 63; ++spt) {
        // Heads count from 0, so at least maxHead + 1 are needed. Sectors per track is the outer
        // loop, so the fewest sectors per track wins, then the fewest heads. A maxSector above 63
        // finds nothing.
        for (uint32_t heads = maxHead + 1; heads <= 255; ++heads) {
            const bool all = std::all_of(points.begin(), points.end(),
                                         [&](const ChsPoint &p) { return Agrees(p, heads, spt); });
            if (all) {
                *geometry = {heads, spt};
                return true;
            }
        }
    }
    return false;
}

// For 2,000,000 sectors, 1024·16·63 = 1,032,192 is too few and 1024·32·63 = 2,064,384 holds them,
// so the disk gets 32 heads; disks beyond 128 heads' worth get 255.
TrackGeometry LbaAssistGeometry(uint64_t sectors)
{
    constexpr uint64_t kCylinders = 1024, kSpt = 63;
    for (uint32_t heads : {16u, 32u, 64u, 128u})
        if (sectors <= kCylinders * heads * kSpt)
            return {heads, uint32_t(kSpt)};
    return {255, uint32_t(kSpt)};
}

// With 32 heads and 63 sectors per track, 2,000,000 sectors give 2,000,000 / 2016 = 992 whole
// cylinders.
uint32_t CylinderCount(uint64_t sectors, uint32_t heads, uint32_t spt)
{
    if (heads == 0 || spt == 0)
        return 0;
    return uint32_t(std::min<uint64_t>(sectors / (uint64_t(heads) * spt), 0xFFFF));
}

}  // namespace dos
