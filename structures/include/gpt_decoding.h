// SPDX-License-Identifier: Apache-2.0
// A GUID partition table: header fields with both CRCs checked, the used entries, and
// the same of the backup at the disk's end.
#ifndef TARVIN_GPT_DECODING_H
#define TARVIN_GPT_DECODING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gpt_layout.h"
#include "sector_reader.h"

namespace structures {

struct GptHeader {
    bool signatureValid = false;  // "EFI PART"
    uint32_t revision = 0, headerSize = 0, headerCrc = 0;
    bool headerCrcGood = false;   // over headerSize bytes with the CRC field zeroed
    uint64_t myLba = 0, alternateLba = 0, firstUsable = 0, lastUsable = 0;
    unsigned char diskGuid[kGuidLength] = {};
    uint64_t entriesLba = 0;
    uint32_t entryCount = 0, entrySize = 0, entriesCrc = 0;
};

struct GptEntry {
    uint32_t number = 0;  // 1 for the array's first entry
    unsigned char typeGuid[kGuidLength] = {};
    unsigned char uniqueGuid[kGuidLength] = {};
    uint64_t firstLba = 0, lastLba = 0, attributes = 0;
    std::u16string name;  // up to its first NUL
};

// The header in `bytes` (`size` of them, at most one table unit); a size below the
// header's own size gives a bad CRC.
GptHeader DecodeGptHeader(const unsigned char *bytes, size_t size);

// True when the header can be trusted to say where its array lies: signature and CRC
// good, entries of a sane size, an array of at most kLargestGptArray bytes.
bool GptHeaderUsable(const GptHeader &header);
inline constexpr uint64_t kLargestGptArray = 1u << 20;

// The entry of `bytes` (kGptSmallestEntry of them); unused when its type GUID is zero.
GptEntry DecodeGptEntry(const unsigned char *bytes, uint32_t number);
bool IsUnusedGptEntry(const unsigned char *bytes);

struct GptCopy {
    bool found = false;          // a header with the signature stands there
    uint64_t headerSector = 0;   // absolute 512-byte sectors
    GptHeader header;
    bool entriesRead = false;    // the whole array could be read
    bool entriesCrcGood = false;
    uint64_t entriesSector = 0;
    std::vector<GptEntry> entries;  // the used ones
};

struct GptDisk {
    GptCopy primary;  // at LBA 1
    GptCopy backup;   // at the primary's alternate LBA, else the disk's last LBA
};

// The GPT of a disk of `diskSectors` 512-byte sectors whose table counts in `unit`
// bytes (512 or 4096). Neither copy found: no GPT.
GptDisk ReadGpt(const SectorReader &read, uint64_t diskSectors, uint32_t unit);

}  // namespace structures

#endif
