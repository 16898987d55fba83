// SPDX-License-Identifier: Apache-2.0
#include "gpt_table.h"

#include <cstring>

#include "crc32_ieee.h"
#include "gpt_layout.h"
#include "little_endian_fields.h"

namespace dos {

namespace {

// Far more than any partitioning tool writes (128 entries of 128 bytes); a hostile count
// must not make attaching read gigabytes.
constexpr uint64_t kLargestEntryArray = 1u << 20;

// The fields of one header that ReadGptTable keeps, with the used entries of its array.
struct Header {
    uint64_t alternateLba = 0, firstUsable = 0, lastUsable = 0;
    std::vector<GptEntry> entries;
};

bool AllZero(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// The header at `lba` with its entry array, when both check out.
bool ReadHeader(Medium &medium, uint32_t unit, uint64_t lba, Header *out)
{
    // medium.sectors counts kSectorSize-byte sectors while the header's LBAs count unit-byte ones,
    // so the size is converted through bytes; LBA 0 belongs to the MBR and never holds a header.
    const uint64_t unitSectors = medium.sectors * kSectorSize / unit;
    if (lba == 0 || lba >= unitSectors)
        return false;
    std::vector<unsigned char> sector(unit);
    if (medium.readAt(lba * unit, sector.data(), unit).failed() ||
        std::memcmp(sector.data(), kGptSignature, kGptSignatureLength) != 0)
        return false;
    const uint32_t headerSize = ReadLe32(&sector[kGptHeaderSizeAt]);
    if (headerSize < kGptSmallestHeader || headerSize > unit)
        return false;
    const uint32_t headerCrc = ReadLe32(&sector[kGptHeaderCrcAt]);
    // The CRC covers the first headerSize bytes with its own field zeroed, so the field is cleared
    // in the copy before computing; a header whose recorded LBA differs from where it was read is
    // refused.
    WriteLe32(&sector[kGptHeaderCrcAt], 0);
    if (Crc32(sector.data(), headerSize) != headerCrc || ReadLe64(&sector[kGptMyLbaAt]) != lba)
        return false;
    Header h;
    h.alternateLba = ReadLe64(&sector[kGptAlternateLbaAt]);
    h.firstUsable = ReadLe64(&sector[kGptFirstUsableAt]);
    h.lastUsable = ReadLe64(&sector[kGptLastUsableAt]);
    const uint64_t entriesLba = ReadLe64(&sector[kGptEntriesLbaAt]);
    const uint32_t count = ReadLe32(&sector[kGptEntryCountAt]);
    const uint32_t entrySize = ReadLe32(&sector[kGptEntrySizeAt]);
    const uint64_t arrayBytes = uint64_t(count) * entrySize;
    // Entries must be at least the smallest size and a multiple of 8, and the array must stay
    // within kLargestEntryArray and end before the medium does; entriesLba is checked first so the
    // subtraction cannot wrap.
    if (entrySize < kGptSmallestEntry || entrySize % 8 != 0 || arrayBytes > kLargestEntryArray
        || entriesLba >= unitSectors || arrayBytes > (unitSectors - entriesLba) * unit)
        return false;
    std::vector<unsigned char> array(arrayBytes);
    // A count of zero reads nothing, yet the empty array's CRC must still match the stored one.
    if (arrayBytes && medium.readAt(entriesLba * unit, array.data(), arrayBytes).failed())
        return false;
    if (Crc32(array.data(), array.size()) != ReadLe32(&sector[kGptEntriesCrcAt]))
        return false;
    // Entries with an all-zero type GUID are unused and skipped, but each kept entry's number
    // stays its array position plus one, so numbers can have gaps.
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char *e = array.data() + uint64_t(i) * entrySize;
        if (AllZero(e + kGptEntryTypeGuidAt, kGuidLength))
            continue;
        h.entries.push_back({int(i + 1), ReadLe64(e + kGptEntryFirstLbaAt), ReadLe64(e + kGptEntryLastLbaAt)});
    }
    *out = std::move(h);
    return true;
}

}  // namespace

// False without reading when the signature would run past the medium's end.
bool HasGptSignature(Medium &medium, uint64_t offset)
{
    unsigned char signature[kGptSignatureLength];
    if (offset + sizeof signature > medium.sectors * kSectorSize)
        return false;
    return medium.readAt(offset, signature, sizeof signature).ok() &&
           std::memcmp(signature, kGptSignature, kGptSignatureLength) == 0;
}

bool ReadGptTable(Medium &medium, uint32_t unit, GptTable *table)
{
    GptTable t;
    Header primary, backup;
    t.primaryValid = ReadHeader(medium, unit, 1, &primary);
    const uint64_t lastLba = medium.sectors * kSectorSize / unit - 1;
    // Without a valid primary, the backup is sought at the last LBA.
    t.backupLba = t.primaryValid ? primary.alternateLba : lastLba;
    t.backupValid = ReadHeader(medium, unit, t.backupLba, &backup);
    // A primary that points elsewhere gets a second try at the last LBA, and backupLba ends as the
    // last place tried.
    if (!t.backupValid && t.backupLba != lastLba) {
        t.backupLba = lastLba;
        t.backupValid = ReadHeader(medium, unit, lastLba, &backup);
    }
    if (!t.primaryValid && !t.backupValid)
        return false;
    // The usable range and entries come from the primary whenever it is valid, and from the backup
    // otherwise.
    const Header &used = t.primaryValid ? primary : backup;
    t.firstUsable = used.firstUsable;
    t.lastUsable = used.lastUsable;
    t.entries = used.entries;
    *table = std::move(t);
    return true;
}

}  // namespace dos
