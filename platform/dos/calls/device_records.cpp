// SPDX-License-Identifier: Apache-2.0
#include "device_records.h"

#include <algorithm>
#include <cstring>

#include "device_parameter_layout.h"
#include "little_endian_fields.h"

namespace dos {

namespace {

static_assert(BIOS_PARAMETER_BLOCK_SIZE == 42 && DEVICE_PARAMETER_BLOCK_SIZE == 16, "record sizes");
static_assert(TRACK_LAYOUT_HEADER_SIZE == 9, "track layout header");
// The drive's record starts with the BPB the formatter encodes, so Kelmor's offsets
// must be the BPB's.
static_assert(kDriveBpbLength == kBpbLength && kDriveTotalSectors16At == kBpbTotalSectors16At &&
                  kDriveSectorsPerTrackAt == kBpbSectorsPerTrackAt && kDriveHeadsAt == kBpbHeadsAt &&
                  kDriveHiddenSectorsAt == kBpbHiddenSectorsAt && kDriveTotalSectors32At == kBpbTotalSectors32At,
              "category 8 record: the BPB");
constexpr uint8_t kFixedDiskType = 5;
constexpr uint16_t kNonRemovable = 0x0001;
constexpr uint8_t kFixedDiskMedia = 0xF8;

// The device type byte that classic drivers report for each floppy size.
uint8_t FloppyType(uint64_t sectors)
{
    if (sectors <= 720) return 0;   // 160 to 360 KB
    if (sectors <= 1440) return 2;  // 720 KB
    if (sectors <= 2400) return 1;  // 1.2 MB
    if (sectors <= 2880) return 7;  // 1.44 MB
    return 9;                       // 2.88 MB
}

}  // namespace

void FillDriveParameters(const Device &drive, unsigned char *record)
{
    std::memset(record, 0, BIOS_PARAMETER_BLOCK_SIZE);
    FatBpb bpb;
    if (drive.hasBootSector) {
        bpb = drive.bootSector;
    } else {
        bpb.media = kFixedDiskMedia;
    }
    // Addressing is in 512-byte sectors whatever the volume says; the geometry is the
    // machine's, which is what transfers and conversions use.
    bpb.bytesPerSector = kSectorSize;
    bpb.totalSectors16 = drive.sectors < 0x10000 ? uint16_t(drive.sectors) : 0;
    bpb.totalSectors32 = uint32_t(std::min<uint64_t>(drive.sectors, 0xFFFFFFFFu));
    bpb.sectorsPerTrack = uint16_t(drive.sectorsPerTrack);
    bpb.heads = uint16_t(drive.heads);
    bpb.hiddenSectors = drive.hiddenSectors;
    EncodeBpb(bpb, record);
    record[kDriveStartBeyond32BitsAt] = drive.start > 0xFFFFFFFFu ? 1 : 0;
    record[kDrivePartitionTypeAt] = drive.partitionType;
    WriteLe16(record + kDriveCylindersAt, uint16_t(drive.cylinders));
    record[kDriveDeviceTypeAt] = drive.floppy ? FloppyType(drive.sectors) : kFixedDiskType;
    WriteLe16(record + kDriveAttributesAt, drive.floppy ? 0 : kNonRemovable);
}

void FillDiskParameters(const Device &disk, unsigned char *record)
{
    std::memset(record, 0, DEVICE_PARAMETER_BLOCK_SIZE);
    WriteLe16(record + kDiskCylindersAt, uint16_t(disk.cylinders));
    WriteLe16(record + kDiskHeadsAt, uint16_t(disk.heads));
    WriteLe16(record + kDiskSectorsPerTrackAt, uint16_t(disk.sectorsPerTrack));
    WriteLe32(record + kDiskTotalSectorsAt, uint32_t(std::min<uint64_t>(disk.sectors, 0xFFFFFFFFu)));
}

Status DecodeTrackLayout(const unsigned char *packet, size_t length, TrackRequest *request)
{
    if (!packet || length < TRACK_LAYOUT_HEADER_SIZE)
        return Status::Code(ERROR_INVALID_PARAMETER);
    TrackRequest r;
    r.head = ReadLe16(packet + kTrackHeadAt);
    r.cylinder = ReadLe16(packet + kTrackCylinderAt);
    const uint32_t firstEntry = ReadLe16(packet + kTrackFirstEntryAt);
    r.count = ReadLe16(packet + kTrackSectorCountAt);
    if (length < TRACK_LAYOUT_HEADER_SIZE + size_t(kTrackTableEntrySize) * (firstEntry + r.count))
        return Status::Code(ERROR_INVALID_PARAMETER);
    const unsigned char *table = packet + TRACK_LAYOUT_HEADER_SIZE + kTrackTableEntrySize * firstEntry;
    r.firstSector = r.count ? ReadLe16(table + kTrackEntryNumberAt) : 0;
    // One transfer moves the sectors, so the entries must name a consecutive run.
    for (uint32_t i = 0; i < r.count; ++i) {
        const unsigned char *entry = table + kTrackTableEntrySize * i;
        if (ReadLe16(entry + kTrackEntryNumberAt) != r.firstSector + i || ReadLe16(entry + kTrackEntrySizeAt) != kSectorSize)
            return Status::Code(ERROR_INVALID_PARAMETER);
    }
    *request = r;
    return Status::Ok();
}

}  // namespace dos
