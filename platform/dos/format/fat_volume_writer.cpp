// SPDX-License-Identifier: Apache-2.0
#include "fat_volume_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fat_boot_sector.h"
#include "file_io.h"
#include "little_endian_fields.h"
#include "mbr_layout.h"

namespace dos {

namespace {

// Cluster-count limits that decide whether a planned layout fits FAT12 or FAT16.
constexpr uint32_t kMaxFat12Clusters = 4084;
constexpr uint32_t kMaxFat16Clusters = 65524;
constexpr uint16_t kDirEntrySize = 32;
// 1 June 1995, 12:00: a fixed stamp keeps formatted images byte-for-byte reproducible.
constexpr uint16_t kDosDate = ((1995 - 1980) << 9) | (6 << 5) | 1;
constexpr uint16_t kDosTime = 12 << 11;

// Every sector count here is relative to the volume: 1 boot sector, two FAT copies, then the root
// directory, then the data area.
struct Layout {
    bool fat12 = false;
    uint8_t sectorsPerCluster = 0;
    uint16_t sectorsPerFat = 0;
    uint32_t rootSectors = 0;
    uint32_t dataStart = 0;  // relative to the volume
    uint32_t clusters = 0;
};

// FAT12 for small volumes (as floppies and tiny partitions have it), FAT16 above; the
// cluster size is the smallest that keeps the cluster count within the FAT's limit.
bool PlanLayout(const FatVolumeSpec &spec, Layout *out)
{
    Layout l;
    // Only the type is chosen by size: fewer than 8400 sectors gives FAT12.
    l.fat12 = spec.sectors < 8400;
    const uint32_t maxClusters = l.fat12 ? kMaxFat12Clusters : kMaxFat16Clusters;
    l.rootSectors = (uint32_t(spec.rootEntries) * kDirEntrySize + kSectorSize - 1) / kSectorSize;
    // FAT size and cluster count depend on each other, so the FAT is grown until it covers the
    // clusters left over. A 1.44 MB floppy (2880 sectors, 14 root sectors) starts with 1 FAT
    // sector, giving 2863 clusters that need 9 sectors. With 9 sectors there are 2847 clusters,
    // which 9 still cover, so it settles at 1 sector per cluster with data starting at sector 33.
    for (uint32_t spc = 1; spc <= 128; spc *= 2) {
        uint32_t fatSectors = 1;
        for (;;) {
            const uint32_t overhead = 1 + 2 * fatSectors + l.rootSectors;
            // No layout can exist once the fixed overhead fills the volume.
            if (overhead >= spec.sectors)
                return false;
            const uint32_t clusters = (spec.sectors - overhead) / spc;
            // FAT12 packs two entries into three bytes; the +2 counts the two reserved entries.
            const uint64_t fatBytes = l.fat12 ? (uint64_t(clusters) + 2) * 3 / 2 + 1 : (uint64_t(clusters) + 2) * 2;
            const uint32_t needed = uint32_t((fatBytes + kSectorSize - 1) / kSectorSize);
            if (needed <= fatSectors) {
                l.clusters = clusters;
                break;
            }
            fatSectors = needed;
        }
        if (l.clusters <= maxClusters && fatSectors <= 0xFFFF) {
            l.sectorsPerCluster = uint8_t(spc);
            l.sectorsPerFat = uint16_t(fatSectors);
            l.dataStart = 1 + 2 * fatSectors + l.rootSectors;
            // FAT16 needs enough clusters to be told from FAT12.
            if (!l.fat12 && l.clusters <= kMaxFat12Clusters)
                return false;
            *out = l;
            return true;
        }
    }
    return false;
}

// FAT12 entries take 1.5 bytes each. Cluster 2 fills byte 3 and the low half of byte 4; cluster 3
// fills the high half of byte 4 and byte 5. The half-byte masks keep the neighbouring entry
// intact.
void SetFatEntry(std::vector<unsigned char> &fat, bool fat12, uint32_t cluster, uint16_t value)
{
    if (!fat12) {
        WriteLe16(&fat[cluster * 2], value);
        return;
    }
    const size_t at = cluster + cluster / 2;
    if (cluster & 1) {
        fat[at] = uint8_t((fat[at] & 0x0F) | ((value & 0x0F) << 4));
        fat[at + 1] = uint8_t(value >> 4);
    } else {
        fat[at] = uint8_t(value);
        fat[at + 1] = uint8_t((fat[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
    }
}

// Splits at the first dot and copies both parts as given, padded with spaces: "README.TXT" gives
// "README  TXT". A name with no dot gets a blank extension, and "A.B.C" is refused.
bool ToShortName(const std::string &name, unsigned char out[11])
{
    std::memset(out, ' ', 11);
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos)
        return false;
    std::memcpy(out, base.data(), base.size());
    std::memcpy(out + 8, ext.data(), ext.size());
    return true;
}

// Only name, attributes, time, date, first cluster and size are set; the caller supplies a zeroed
// entry.
void PutDirEntry(unsigned char *entry, const unsigned char name[11], uint8_t attributes, uint16_t cluster,
                 uint32_t size)
{
    std::memcpy(entry, name, 11);
    entry[11] = attributes;
    WriteLe16(entry + 22, kDosTime);
    WriteLe16(entry + 24, kDosDate);
    WriteLe16(entry + 26, cluster);
    WriteLe32(entry + 28, size);
}

void FillBootSector(unsigned char *sector, const FatVolumeSpec &spec, const Layout &l)
{
    static const unsigned char kJump[3] = {0xEB, 0x3C, 0x90};
    std::memcpy(sector + kBootJumpAt, kJump, sizeof kJump);
    std::memcpy(sector + kOemNameAt, "TARVIN  ", kOemNameLength);
    FatBpb bpb;
    bpb.sectorsPerCluster = l.sectorsPerCluster;
    bpb.reservedSectors = 1;
    bpb.fatCount = 2;
    bpb.rootEntries = spec.rootEntries;
    // The 16-bit and 32-bit totals are exclusive: below 0x10000 sectors only the 16-bit one is
    // set.
    bpb.totalSectors16 = spec.sectors < 0x10000 ? uint16_t(spec.sectors) : 0;
    bpb.media = spec.media;
    bpb.sectorsPerFat = l.sectorsPerFat;
    bpb.sectorsPerTrack = spec.sectorsPerTrack;
    bpb.heads = spec.heads;
    bpb.hiddenSectors = spec.hiddenSectors;
    bpb.totalSectors32 = spec.sectors < 0x10000 ? 0 : spec.sectors;
    EncodeBpb(bpb, sector + kBpbOffset);
    sector[kBootDriveNumberAt] = spec.driveNumber;
    sector[kExtendedBootSignatureAt] = 0x29;  // extended boot signature: serial, label and type follow
    WriteLe32(sector + kVolumeSerialAt, spec.serial);
    std::memset(sector + kVolumeLabelAt, ' ', kVolumeLabelLength);
    // The label is cut to the field's length and padded with spaces.
    std::memcpy(sector + kVolumeLabelAt, spec.label.data(), std::min<size_t>(spec.label.size(), kVolumeLabelLength));
    std::memcpy(sector + kFileSystemTypeAt, l.fat12 ? "FAT12   " : "FAT16   ", kFileSystemTypeLength);
    // Not a system disk: hand the boot back to the BIOS, then halt.
    static const unsigned char kBootCode[] = {0xCD, 0x18, 0xF4, 0xEB, 0xFD};
    std::memcpy(sector + kBootCodeAt, kBootCode, sizeof kBootCode);
    sector[kBootSignatureOffset] = kBootSignatureFirst;
    sector[kBootSignatureOffset + 1] = kBootSignatureSecond;
}

}  // namespace

// 2880 sectors is 80 cylinders of 2 heads and 18 sectors each.
FatVolumeSpec Floppy144Spec(const std::string &label)
{
    FatVolumeSpec spec;
    spec.sectors = 2880;
    spec.heads = 2;
    spec.sectorsPerTrack = 18;
    spec.media = 0xF0;
    spec.driveNumber = 0x00;
    spec.rootEntries = 224;
    spec.label = label;
    return spec;
}

bool IsFormattableFatType(uint8_t type)
{
    // Exactly these four partition type bytes are accepted.
    return type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0E;
}

int WriteFatVolume(int fd, uint64_t firstSector, const FatVolumeSpec &spec)
{
    Layout l;
    // The root entry count must be a nonzero multiple of 16, so the root fills whole sectors.
    if (spec.rootEntries == 0 || spec.rootEntries % 16 != 0 || !PlanLayout(spec, &l))
        return EINVAL;

    std::vector<unsigned char> boot(kSectorSize, 0);
    FillBootSector(boot.data(), spec, l);

    std::vector<unsigned char> fat(size_t(l.sectorsPerFat) * kSectorSize, 0);
    // Entries 0 and 1 are reserved: the first carries the media byte, the second is all ones.
    SetFatEntry(fat, l.fat12, 0, uint16_t(0xFF00 | spec.media));
    SetFatEntry(fat, l.fat12, 1, 0xFFFF);

    std::vector<unsigned char> root(size_t(l.rootSectors) * kSectorSize, 0);
    unsigned char name[11];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, spec.label.data(), std::min<size_t>(spec.label.size(), 11));
    // The first root entry carries the volume label, so files start at the second and there is
    // room for rootEntries - 1 of them.
    PutDirEntry(root.data(), name, 0x08, 0, 0);

    if (spec.files.size() + 1 > spec.rootEntries)
        return EINVAL;
    const uint16_t endOfChain = l.fat12 ? 0x0FFF : 0xFFFF;
    const uint32_t clusterBytes = uint32_t(l.sectorsPerCluster) * kSectorSize;
    uint32_t nextCluster = 2;
    struct Placed { uint32_t cluster; const FatFile *file; };
    std::vector<Placed> placed;
    // Files are placed in order, each in consecutive clusters starting at 2. An empty file gets
    // cluster 0 and no chain. Every check here returns before the first write, so a rejected spec
    // leaves the target untouched.
    for (size_t i = 0; i < spec.files.size(); ++i) {
        const FatFile &file = spec.files[i];
        if (!ToShortName(file.name, name))
            return EINVAL;
        const uint32_t count = uint32_t((file.content.size() + clusterBytes - 1) / clusterBytes);
        // The placed clusters may not run past the planned cluster count.
        if (nextCluster - 2 + count > l.clusters)
            return EINVAL;
        const uint32_t first = count ? nextCluster : 0;
        for (uint32_t c = 0; c < count; ++c)
            SetFatEntry(fat, l.fat12, nextCluster + c, c + 1 < count ? uint16_t(nextCluster + c + 1) : endOfChain);
        PutDirEntry(root.data() + (i + 1) * kDirEntrySize, name, 0x20, uint16_t(first), uint32_t(file.content.size()));
        placed.push_back({first, &file});
        nextCluster += count;
    }

    const uint64_t base = firstSector * kSectorSize;
    int rc = WriteFully(fd, boot.data(), boot.size(), base);
    // After the first failure, every later write is skipped, and that failure is returned.
    for (int copy = 0; rc == 0 && copy < 2; ++copy)
        rc = WriteFully(fd, fat.data(), fat.size(), base + (1 + uint64_t(copy) * l.sectorsPerFat) * kSectorSize);
    if (rc == 0)
        rc = WriteFully(fd, root.data(), root.size(), base + (1 + 2 * uint64_t(l.sectorsPerFat)) * kSectorSize);
    for (const Placed &p : placed) {
        if (rc != 0 || p.file->content.empty())
            continue;
        // Cluster n starts (n - 2) clusters into the data area, which begins at dataStart sectors
        // into the volume.
        const uint64_t at = base + (l.dataStart + uint64_t(p.cluster - 2) * l.sectorsPerCluster) * kSectorSize;
        rc = WriteFully(fd, p.file->content.data(), p.file->content.size(), at);
    }
    return rc;
}

}  // namespace dos
