// SPDX-License-Identifier: Apache-2.0
#include "gpt_decoding.h"

#include <algorithm>
#include <cstring>

#include "crc32.h"
#include "little_endian_fields.h"
#include "sector_size.h"

namespace structures {

// Fields are read even when the signature or CRC is bad, so a damaged header can still be shown;
// only the two flags say whether to trust it.
GptHeader DecodeGptHeader(const unsigned char *bytes, size_t size)
{
    GptHeader h;
    // A buffer too short for the smallest header returns the default header, with both flags false
    // and every field 0.
    if (size < kGptSmallestHeader)
        return h;
    h.signatureValid = std::memcmp(bytes, kGptSignature, kGptSignatureLength) == 0;
    h.revision = ReadLe32(bytes + kGptRevisionAt);
    h.headerSize = ReadLe32(bytes + kGptHeaderSizeAt);
    h.headerCrc = ReadLe32(bytes + kGptHeaderCrcAt);
    // The CRC is checked only when the header's own size lies between the smallest header and the
    // bytes given; otherwise headerCrcGood stays false.
    if (h.headerSize >= kGptSmallestHeader && h.headerSize <= size) {
        // The CRC covers the header with its own field as zeros.
        static constexpr unsigned char kZeros[4] = {};
        // Each call carries on from the previous result, so the bytes before the CRC field, four
        // zeros and the bytes after it give the CRC of one contiguous header.
        uint32_t crc = Crc32(bytes, kGptHeaderCrcAt);
        crc = Crc32(kZeros, sizeof kZeros, crc);
        crc = Crc32(bytes + kGptHeaderCrcAt + 4, h.headerSize - kGptHeaderCrcAt - 4, crc);
        h.headerCrcGood = crc == h.headerCrc;
    }
    h.myLba = ReadLe64(bytes + kGptMyLbaAt);
    h.alternateLba = ReadLe64(bytes + kGptAlternateLbaAt);
    h.firstUsable = ReadLe64(bytes + kGptFirstUsableAt);
    h.lastUsable = ReadLe64(bytes + kGptLastUsableAt);
    std::memcpy(h.diskGuid, bytes + kGptDiskGuidAt, kGuidLength);
    h.entriesLba = ReadLe64(bytes + kGptEntriesLbaAt);
    h.entryCount = ReadLe32(bytes + kGptEntryCountAt);
    h.entrySize = ReadLe32(bytes + kGptEntrySizeAt);
    h.entriesCrc = ReadLe32(bytes + kGptEntriesCrcAt);
    return h;
}

bool GptHeaderUsable(const GptHeader &header)
{
    // The array size is multiplied in 64 bits, so a count such as 0xFFFFFFFF times 128 cannot wrap
    // into a small value that passes the limit.
    return header.signatureValid && header.headerCrcGood && header.entrySize >= kGptSmallestEntry &&
           header.entrySize % 8 == 0 && uint64_t(header.entryCount) * header.entrySize <= kLargestGptArray;
}

bool IsUnusedGptEntry(const unsigned char *bytes)
{
    // An entry is unused exactly when every byte of its type GUID is zero; the other fields are
    // not looked at.
    return std::all_of(bytes + kGptEntryTypeGuidAt, bytes + kGptEntryTypeGuidAt + kGuidLength,
                       [](unsigned char b) { return b == 0; });
}

GptEntry DecodeGptEntry(const unsigned char *bytes, uint32_t number)
{
    GptEntry e;
    e.number = number;
    std::memcpy(e.typeGuid, bytes + kGptEntryTypeGuidAt, kGuidLength);
    std::memcpy(e.uniqueGuid, bytes + kGptEntryUniqueGuidAt, kGuidLength);
    e.firstLba = ReadLe64(bytes + kGptEntryFirstLbaAt);
    e.lastLba = ReadLe64(bytes + kGptEntryLastLbaAt);
    e.attributes = ReadLe64(bytes + kGptEntryAttributesAt);
    // The name stops at the first NUL unit or after kGptEntryNameUnits units, and the UTF-16 units
    // are appended as stored.
    for (unsigned i = 0; i < kGptEntryNameUnits; ++i) {
        const char16_t unit = ReadLe16(bytes + kGptEntryNameAt + 2 * i);
        if (unit == 0)
            break;
        e.name += unit;
    }
    return e;
}

namespace {

// Reads one GPT copy. It holds the caller's reader by reference, so it must not outlive the
// SectorReader passed to ReadGpt.
class CopyReader {
public:
    CopyReader(const SectorReader &read, uint64_t diskSectors, uint32_t unit)
        : read_(read), diskSectors_(diskSectors), perUnit_(unit / kSectorSize), unit_(unit)
    {
    }

    // The last table unit on the disk. For example, 1000 sectors with 4096-byte units give 8
    // sectors per unit, 125 units, and LBA 124. ReadGpt's size check keeps this at 1 or more.
    uint64_t LastLba() const { return diskSectors_ / perUnit_ - 1; }

    // The copy whose header is at `lba`; entries only when the header is usable and
    // its array lies on the disk.
    GptCopy Read(uint64_t lba) const
    {
        GptCopy copy;
        // LBA 0 holds the MBR, so no header is looked for there.
        if (lba == 0 || lba > LastLba())
            return copy;
        std::vector<unsigned char> unit(unit_);
        if (!read_(lba * perUnit_, uint32_t(perUnit_), unit.data()))
            return copy;
        copy.headerSector = lba * perUnit_;
        copy.header = DecodeGptHeader(unit.data(), unit.size());
        // A copy counts as found on its signature alone, even with a bad CRC.
        copy.found = copy.header.signatureValid;
        if (!GptHeaderUsable(copy.header))
            return copy;
        const uint64_t bytes = uint64_t(copy.header.entryCount) * copy.header.entrySize;
        // The array is rounded up to whole 512-byte sectors. For example, 128 entries of 128 bytes
        // make 16384 bytes, which is 32 sectors.
        const uint64_t sectors = (bytes + kSectorSize - 1) / kSectorSize;
        // Because entriesLba is at most LastLba, its first sector lies below diskSectors_, so the
        // subtraction cannot wrap.
        if (copy.header.entriesLba == 0 || copy.header.entriesLba > LastLba() ||
            sectors > diskSectors_ - copy.header.entriesLba * perUnit_)
            return copy;
        copy.entriesSector = copy.header.entriesLba * perUnit_;
        std::vector<unsigned char> array(sectors * kSectorSize);
        // An empty array needs no read; its CRC is then taken over zero bytes.
        if (sectors && !read_(copy.entriesSector, uint32_t(sectors), array.data()))
            return copy;
        copy.entriesRead = true;
        // The CRC covers exactly count times size bytes, not the padding up to the sector.
        copy.entriesCrcGood = Crc32(array.data(), bytes) == copy.header.entriesCrc;
        for (uint32_t i = 0; i < copy.header.entryCount; ++i) {
            const unsigned char *e = array.data() + uint64_t(i) * copy.header.entrySize;
            // Numbers follow array slots, so skipped unused entries leave gaps in the numbering.
            if (!IsUnusedGptEntry(e))
                copy.entries.push_back(DecodeGptEntry(e, i + 1));
        }
        return copy;
    }

private:
    const SectorReader &read_;
    uint64_t diskSectors_;
    uint64_t perUnit_;
    uint32_t unit_;
};

}  // namespace

GptDisk ReadGpt(const SectorReader &read, uint64_t diskSectors, uint32_t unit)
{
    GptDisk disk;
    // The unit must be a whole multiple of 512 bytes, and the disk must hold at least two units,
    // so that LBA 1 and a last LBA both exist.
    if (unit < kSectorSize || unit % kSectorSize != 0 || diskSectors < 2 * uint64_t(unit / kSectorSize))
        return disk;
    const CopyReader reader(read, diskSectors, unit);
    disk.primary = reader.Read(1);
    // The primary's alternate LBA is trusted only when its CRC is good and the LBA points past the
    // primary itself.
    const bool pointsSomewhere = disk.primary.header.headerCrcGood && disk.primary.header.alternateLba > 1;
    disk.backup = reader.Read(pointsSomewhere ? disk.primary.header.alternateLba : reader.LastLba());
    // When the trusted alternate shows no signature, the last LBA is tried as well, unless it was
    // the place just read.
    if (!disk.backup.found && pointsSomewhere && disk.primary.header.alternateLba != reader.LastLba())
        disk.backup = reader.Read(reader.LastLba());
    return disk;
}

}  // namespace structures
