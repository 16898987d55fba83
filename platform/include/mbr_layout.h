// SPDX-License-Identifier: Apache-2.0
// Where things sit in a master boot record (and in an extended boot record, which has
// the same layout): four 16-byte partition entries, then the signature 55 AA.
#ifndef TARVIN_MBR_LAYOUT_H
#define TARVIN_MBR_LAYOUT_H

inline constexpr unsigned kPartitionTableOffset = 446;
inline constexpr unsigned kPartitionEntrySize = 16;
inline constexpr unsigned kPartitionEntryCount = 4;

// Offsets inside one entry.
inline constexpr unsigned kEntryStatus = 0;
inline constexpr unsigned kEntryFirstChs = 1;
inline constexpr unsigned kEntryType = 4;
inline constexpr unsigned kEntryLastChs = 5;
inline constexpr unsigned kEntryStartSector = 8;
inline constexpr unsigned kEntrySectorCount = 12;

// Type bytes with a meaning of their own to the table: an extended partition holds a
// chain of EBRs (05 with CHS, 0F with LBA addressing, 85 as Linux writes it), and a
// GPT's protective MBR covers the disk with one EE entry.
inline constexpr unsigned char kTypeExtendedChs = 0x05;
inline constexpr unsigned char kTypeExtendedLba = 0x0F;
inline constexpr unsigned char kTypeExtendedLinux = 0x85;
inline constexpr unsigned char kTypeGptProtective = 0xEE;

inline bool IsExtendedType(unsigned char type)
{
    return type == kTypeExtendedChs || type == kTypeExtendedLba || type == kTypeExtendedLinux;
}

inline constexpr unsigned kBootSignatureOffset = 510;
inline constexpr unsigned char kBootSignatureFirst = 0x55;
inline constexpr unsigned char kBootSignatureSecond = 0xAA;

static_assert(kPartitionTableOffset + kPartitionEntryCount * kPartitionEntrySize == kBootSignatureOffset,
              "the four entries fill the table up to the signature");

// Boot sectors of FAT volumes end with the same signature.
inline bool HasBootSignature(const unsigned char *sector)
{
    return sector[kBootSignatureOffset] == kBootSignatureFirst &&
           sector[kBootSignatureOffset + 1] == kBootSignatureSecond;
}

#endif
