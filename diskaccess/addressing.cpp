// SPDX-License-Identifier: Apache-2.0
#include "addressing.h"

namespace kelmor {

ChsAddress RBAToCHS(uint32_t rba, const DiskGeometry &geometry)
{
    ChsAddress chs;
    chs.sector = rba % geometry.sectorsPerTrack + 1;
    uint32_t track = rba / geometry.sectorsPerTrack;
    chs.cylinder = track / geometry.heads;
    chs.head = track % geometry.heads;
    return chs;
}

// Sector 0 is not rejected: (0, 0, 0) wraps to 4294967295 like any other overflow.
uint32_t CHSToRBA(const ChsAddress &chs, const DiskGeometry &geometry)
{
    return (geometry.heads * chs.cylinder + chs.head) * geometry.sectorsPerTrack + chs.sector - 1;
}

}  // namespace kelmor
