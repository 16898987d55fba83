/*
 * Builds fixed-layout parameter records from a Device's machine geometry, and decodes a
 * track-layout packet into one consecutive TrackRequest. The static_asserts pin the record sizes
 * that the offsets below depend on. The drive record is a 25-byte BPB followed by cylinders,
 * device type and attributes. The disk record carries cylinders, heads, sectors per track and
 * total sectors.
 */
#include "device_records.h"

#include <algorithm>
#include <cstring>

#include "le_bytes.h"

namespace dos {

namespace {

static_assert(BIOS_PARAMETER_BLOCK_SIZE == 42 && kBpbSize == 25, "category 8 record: BPB, 6 reserved, 11 more");
static_assert(DEVICE_PARAMETER_BLOCK_SIZE == 16, "category 9 record");
static_assert(TRACK_LAYOUT_HEADER_SIZE == 9, "track layout header");

// Offsets inside the 42-byte drive record: the 25-byte BPB and 6 reserved bytes give 31 for
// cylinders, then the type at 33 and the attributes at 34.
constexpr unsigned kCylindersAt = 31, kDeviceTypeAt = 33, kAttributesAt = 34;
constexpr uint8_t kFixedDiskType = 5;
constexpr uint16_t kNonRemovable = 0x0001;
constexpr uint8_t kFixedDiskMedia = 0xF8;
constexpr unsigned kTableEntrySize = 4;

// The device type byte that classic drivers report for each floppy size.
uint8_t FloppyType(uint64_t sectors)
{
    // Boundaries are inclusive: 1440 sectors gives 2 and 1441 gives 1.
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
    // A volume's own BPB is kept when one was found; otherwise the BPB is zero apart from the
    // fixed-disk media byte.
    if (drive.hasBootSector) {
        bpb = drive.bootSector;
    } else {
        bpb.media = kFixedDiskMedia;
    }
    // Addressing is in 512-byte sectors whatever the volume says; the geometry is the
    // machine's, which is what transfers and conversions use.
    bpb.bytesPerSector = kSectorSize;
    // The 16-bit total is zero once the count no longer fits; the 32-bit total saturates. 2880
    // sectors fills both fields, while 100000 leaves the 16-bit field 0.
    bpb.totalSectors16 = drive.sectors < 0x10000 ? uint16_t(drive.sectors) : 0;
    bpb.totalSectors32 = uint32_t(std::min<uint64_t>(drive.sectors, 0xFFFFFFFFu));
    bpb.sectorsPerTrack = uint16_t(drive.sectorsPerTrack);
    bpb.heads = uint16_t(drive.heads);
    bpb.hiddenSectors = drive.hiddenSectors;
    EncodeBpb(bpb, record);
    PutLe16(record + kCylindersAt, uint16_t(drive.cylinders));
    record[kDeviceTypeAt] = drive.floppy ? FloppyType(drive.sectors) : kFixedDiskType;
    PutLe16(record + kAttributesAt, drive.floppy ? 0 : kNonRemovable);
}

void FillDiskParameters(const Device &disk, unsigned char *record)
{
    std::memset(record, 0, DEVICE_PARAMETER_BLOCK_SIZE);
    // Bytes 0-1 and 12-15 stay zero. Values too large for a 16- or 32-bit field are truncated or
    // saturated as cast here.
    PutLe16(record + 2, uint16_t(disk.cylinders));
    PutLe16(record + 4, uint16_t(disk.heads));
    PutLe16(record + 6, uint16_t(disk.sectorsPerTrack));
    PutLe32(record + 8, uint32_t(std::min<uint64_t>(disk.sectors, 0xFFFFFFFFu)));
}

APIRET DecodeTrackLayout(const unsigned char *packet, size_t length, TrackRequest *request)
{
    if (!packet || length < TRACK_LAYOUT_HEADER_SIZE)
        return ERROR_INVALID_PARAMETER;
    TrackRequest r;
    r.head = GetLe16(packet + 1);
    r.cylinder = GetLe16(packet + 3);
    // firstEntry skips that many 4-byte table entries before the run starts. Byte 0 of the header
    // is not read.
    const uint32_t firstEntry = GetLe16(packet + 5);
    r.count = GetLe16(packet + 7);
    // With firstEntry 0 and a count of 3, the packet needs at least 9 + 12 = 21 bytes.
    if (length < TRACK_LAYOUT_HEADER_SIZE + size_t(kTableEntrySize) * (firstEntry + r.count))
        return ERROR_INVALID_PARAMETER;
    const unsigned char *table = packet + TRACK_LAYOUT_HEADER_SIZE + kTableEntrySize * firstEntry;
    // With a count of 0, the request is empty and starts at sector 0.
    r.firstSector = r.count ? GetLe16(table) : 0;
    // One transfer moves the sectors, so the entries must name a consecutive run.
    for (uint32_t i = 0; i < r.count; ++i) {
        const unsigned char *entry = table + kTableEntrySize * i;
        // Each entry is a sector number and a size: entry i must name firstSector + i, and each
        // size must be 512.
        if (GetLe16(entry) != r.firstSector + i || GetLe16(entry + 2) != kSectorSize)
            return ERROR_INVALID_PARAMETER;
    }
    *request = r;
    return NO_ERROR;
}

}  // namespace dos
