// SPDX-License-Identifier: Apache-2.0
#include "gpt_table.h"

#include <array>
#include <cstring>

#include "little_endian_fields.h"

namespace dos {

namespace {

constexpr char kSignature[] = "EFI PART";
constexpr unsigned kHeaderSizeAt = 12, kHeaderCrcAt = 16, kMyLbaAt = 24, kAlternateLbaAt = 32;
constexpr unsigned kFirstUsableAt = 40, kLastUsableAt = 48, kEntriesLbaAt = 72;
constexpr unsigned kEntryCountAt = 80, kEntrySizeAt = 84, kEntriesCrcAt = 88;
constexpr uint32_t kSmallestHeader = 92;
constexpr unsigned kEntryFirstLbaAt = 32, kEntryLastLbaAt = 40;
constexpr uint32_t kSmallestEntry = 128;
// Far more than any partitioning tool writes (128 entries of 128 bytes); a hostile count
// must not make attaching read gigabytes.
constexpr uint64_t kLargestEntryArray = 1u << 20;

uint32_t Crc32(const unsigned char *data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint64_t ReadLe64(const unsigned char *p) { return uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32; }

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
    const uint64_t unitSectors = medium.sectors * kSectorSize / unit;
    if (lba == 0 || lba >= unitSectors)
        return false;
    std::vector<unsigned char> sector(unit);
    if (medium.readAt(lba * unit, sector.data(), unit).failed() || std::memcmp(sector.data(), kSignature, 8) != 0)
        return false;
    const uint32_t headerSize = ReadLe32(&sector[kHeaderSizeAt]);
    if (headerSize < kSmallestHeader || headerSize > unit)
        return false;
    const uint32_t headerCrc = ReadLe32(&sector[kHeaderCrcAt]);
    WriteLe32(&sector[kHeaderCrcAt], 0);
    if (Crc32(sector.data(), headerSize) != headerCrc || ReadLe64(&sector[kMyLbaAt]) != lba)
        return false;
    Header h;
    h.alternateLba = ReadLe64(&sector[kAlternateLbaAt]);
    h.firstUsable = ReadLe64(&sector[kFirstUsableAt]);
    h.lastUsable = ReadLe64(&sector[kLastUsableAt]);
    const uint64_t entriesLba = ReadLe64(&sector[kEntriesLbaAt]);
    const uint32_t count = ReadLe32(&sector[kEntryCountAt]);
    const uint32_t entrySize = ReadLe32(&sector[kEntrySizeAt]);
    const uint64_t arrayBytes = uint64_t(count) * entrySize;
    if (entrySize < kSmallestEntry || entrySize % 8 != 0 || arrayBytes > kLargestEntryArray
        || entriesLba >= unitSectors || arrayBytes > (unitSectors - entriesLba) * unit)
        return false;
    std::vector<unsigned char> array(arrayBytes);
    if (arrayBytes && medium.readAt(entriesLba * unit, array.data(), arrayBytes).failed())
        return false;
    if (Crc32(array.data(), array.size()) != ReadLe32(&sector[kEntriesCrcAt]))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char *e = array.data() + uint64_t(i) * entrySize;
        if (AllZero(e, 16))
            continue;
        h.entries.push_back({int(i + 1), ReadLe64(e + kEntryFirstLbaAt), ReadLe64(e + kEntryLastLbaAt)});
    }
    *out = std::move(h);
    return true;
}

}  // namespace

bool HasGptSignature(Medium &medium, uint64_t offset)
{
    unsigned char signature[8];
    if (offset + sizeof signature > medium.sectors * kSectorSize)
        return false;
    return medium.readAt(offset, signature, sizeof signature).ok() && std::memcmp(signature, kSignature, 8) == 0;
}

bool ReadGptTable(Medium &medium, uint32_t unit, GptTable *table)
{
    GptTable t;
    Header primary, backup;
    t.primaryValid = ReadHeader(medium, unit, 1, &primary);
    const uint64_t lastLba = medium.sectors * kSectorSize / unit - 1;
    t.backupLba = t.primaryValid ? primary.alternateLba : lastLba;
    t.backupValid = ReadHeader(medium, unit, t.backupLba, &backup);
    if (!t.backupValid && t.backupLba != lastLba) {
        t.backupLba = lastLba;
        t.backupValid = ReadHeader(medium, unit, lastLba, &backup);
    }
    if (!t.primaryValid && !t.backupValid)
        return false;
    const Header &used = t.primaryValid ? primary : backup;
    t.firstUsable = used.firstUsable;
    t.lastUsable = used.lastUsable;
    t.entries = used.entries;
    *table = std::move(t);
    return true;
}

}  // namespace dos
