// SPDX-License-Identifier: Apache-2.0
// Where things sit in a GUID partition table: the header (at LBA 1, its backup at the
// disk's last LBA) and the entries of its array. Counted in the table's own unit.
#ifndef TARVIN_GPT_LAYOUT_H
#define TARVIN_GPT_LAYOUT_H

inline constexpr char kGptSignature[] = "EFI PART";
inline constexpr unsigned kGptSignatureLength = 8;

// Offsets inside the header.
inline constexpr unsigned kGptRevisionAt = 8, kGptHeaderSizeAt = 12, kGptHeaderCrcAt = 16;
inline constexpr unsigned kGptMyLbaAt = 24, kGptAlternateLbaAt = 32;
inline constexpr unsigned kGptFirstUsableAt = 40, kGptLastUsableAt = 48, kGptDiskGuidAt = 56;
inline constexpr unsigned kGptEntriesLbaAt = 72, kGptEntryCountAt = 80, kGptEntrySizeAt = 84;
inline constexpr unsigned kGptEntriesCrcAt = 88;
inline constexpr unsigned kGptSmallestHeader = 92;  // the bytes the header CRC covers at least

// Offsets inside one entry; the name is 36 UTF-16LE code units.
inline constexpr unsigned kGptEntryTypeGuidAt = 0, kGptEntryUniqueGuidAt = 16;
inline constexpr unsigned kGptEntryFirstLbaAt = 32, kGptEntryLastLbaAt = 40, kGptEntryAttributesAt = 48;
inline constexpr unsigned kGptEntryNameAt = 56, kGptEntryNameUnits = 36;
inline constexpr unsigned kGptSmallestEntry = 128;
static_assert(kGptEntryNameAt + 2 * kGptEntryNameUnits == kGptSmallestEntry);

inline constexpr unsigned kGuidLength = 16;

#endif
