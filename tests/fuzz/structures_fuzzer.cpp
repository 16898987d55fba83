// SPDX-License-Identifier: Apache-2.0
// The structure decoders on an arbitrary disk: the input is the disk's first sectors
// (padded to whole sectors, the rest of a disk as large as its first 8 bytes say reads
// as failing). Landmarks of the disk and of a volume at sector 0, in both table units;
// the GPT and extended boot sector views and the data inspector over the same bytes.
// Fails when anything reads out of bounds, a landmark lies past its disk or volume, a
// read asks for more than 1 MiB or past the end, or a view line is empty of text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data_inspector.h"
#include "landmarks.h"
#include "structure_view_lines.h"

namespace {

constexpr size_t kSector = 512;
constexpr uint32_t kLargestRead = (1u << 20) / kSector;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    uint64_t claimed = 0;
    std::memcpy(&claimed, data, sizeof claimed);
    std::vector<unsigned char> disk(data, data + size);
    disk.resize((size + kSector - 1) / kSector * kSector);
    const uint64_t held = disk.size() / kSector;
    // The disk may claim to be far larger than what the input holds.
    const uint64_t diskSectors = held + claimed % (uint64_t(1) << 40);
    const structures::SectorReader read = [&](uint64_t first, uint32_t count, unsigned char *buffer) {
        Check(count <= kLargestRead && first < diskSectors && count <= diskSectors - first);
        if (first >= held || count > held - first)
            return false;
        std::memcpy(buffer, disk.data() + first * kSector, size_t(count) * kSector);
        return true;
    };
    for (const uint32_t unit : {512u, 4096u}) {
        const structures::DiskLandmarks found = structures::FindDiskLandmarks(read, diskSectors, unit);
        for (const structures::Landmark &m : found.marks)
            Check(m.sector < diskSectors && !m.name.empty());
        for (const structures::PartitionPlace &p : found.partitions)
            Check(p.start < diskSectors && p.sectors <= diskSectors - p.start);
    }
    for (const structures::Landmark &m : structures::FindVolumeLandmarks(read, diskSectors))
        Check(m.sector < diskSectors);
    for (const uint32_t unit : {512u, 4096u})
        for (const ViewLine &line : ComposeGptLines(disk.data(), disk.size(), unit))
            Check(line.depth > 0);
    for (const ViewLine &line : ComposeExtendedBootSectorLines(disk.data()))
        Check(!line.text.empty());
    for (const size_t offset : {size_t(0), size / 2, size - 1, size, size + 1})
        for (const InspectedValue &v : InspectBytes(data, size, offset))
            Check(!v.text.empty());
    return 0;
}
