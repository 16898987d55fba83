// SPDX-License-Identifier: Apache-2.0
// One entry of the sector journal as it lies in a segment file, and the checksums that
// tell its contents apart.
//
// A segment file is a run of records, each written with one write and made durable
// before the disk write it guards. All fields are little-endian, read and written byte
// by byte:
//
//   header, 56 bytes
//      0  "TVJ1"
//      4  u32  record length, header to trailer inclusive
//      8  u32  CRC-32C of bytes 12 .. end of the record
//     12  u32  flags: bit 0, the write's address follows the identity; other bits 0
//     16  u64  entry number
//     24  i64  time, seconds since 1970 (UTC)
//     32  u64  byte offset on the medium
//     40  u32  byte count
//     44  u16  path length
//     46  u16  identity length
//     48  u32  CRC-32C of the old contents
//     52  u32  piece count: the write cut into 512-byte pieces from its offset on
//   path, then identity (no terminators)
//   with flag bit 0, the write as it was asked for, 24 bytes:
//      0  u64  byte offset on the medium, inside the journaled bytes
//      8  u32  byte count
//     12  u8   the drive letter or disk character ('0' + number) it came through; 0 for none
//     13  3 bytes, 0
//     16  u64  where that drive or disk starts on the medium, in bytes
//   u32 CRC-32C of each piece of the new contents
//   the old contents, byte count bytes
//   trailer, 16 bytes
//      0  "TVJE"
//      4  u32  record length
//      8  u64  entry number
//
// The trailer lets a writer find the last entry number from the end of the newest
// segment without reading the journal; the checksum tells a record torn by a crash or
// damaged since. A reader skips a damaged stretch up to the next intact record.
#ifndef TARVIN_JOURNAL_RECORD_H
#define TARVIN_JOURNAL_RECORD_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dos {

constexpr size_t kJournalHeaderSize = 56;
constexpr size_t kJournalTrailerSize = 16;
constexpr size_t kJournalPieceSize = 512;

// Which drive or disk a write came through, and where that starts on the medium.
struct JournalAddress {
    char device = 0;  // drive letter, or '0' + disk number; 0 for a write through neither
    uint64_t deviceStart = 0;  // bytes on the medium
};

struct JournalEntry {
    uint64_t number = 0;
    int64_t time = 0;
    std::string path;      // the medium's path when it was written
    std::string identity;  // which medium that path was then (journal_identity.h)
    uint64_t offset = 0;   // bytes on the medium
    std::vector<uint32_t> newPieceSums;
    uint32_t oldSum = 0;
    std::vector<unsigned char> oldContents;
    // The write as it was asked for: the journaled bytes may reach past it to whole units
    // of the medium. Records from before addresses were kept ask for what they journaled.
    uint64_t askedOffset = 0;  // bytes on the medium
    uint32_t askedCount = 0;
    JournalAddress address;

    // The sectors of the medium the write as asked for touches.
    uint64_t firstSector() const { return askedOffset / kJournalPieceSize; }
    uint64_t sectorCount() const;
};

// The checksum of each 512-byte piece of `count` bytes (the last piece may be shorter).
std::vector<uint32_t> PieceSums(const void *data, size_t count);

std::vector<unsigned char> EncodeJournalRecord(const JournalEntry &entry);

// The length of the whole, intact record at `data`, filling `entry`; 0 when there is
// none (too short, not a record, or torn).
size_t DecodeJournalRecord(const unsigned char *data, size_t available, JournalEntry *entry);

// Record length and entry number from a trailer; false when it is not one.
bool DecodeJournalTrailer(const unsigned char *trailer, uint32_t *recordLength, uint64_t *number);

// A stretch of a segment that holds no intact record, in bytes from the segment's start.
struct JournalDamage {
    uint64_t from = 0;
    uint64_t to = 0;
    uint64_t number = 0;  // the entry its record was, when header and trailer still agree; else 0
    bool whole = false;   // one record from header to trailer, damaged inside: not torn
};

struct SegmentScan {
    std::vector<JournalDamage> damage;  // in file order, a torn tail included
    uint64_t intactEnd = 0;             // where the last intact record ends
    uint64_t lastNumber = 0;            // the largest number a record has, intact or damaged where it can be read; 0 without
};

// Hands each intact record of a segment's bytes to `take`, in file order; a stretch that
// holds none is skipped up to the next intact record, and named in the result.
SegmentScan ScanJournalSegment(const unsigned char *data, size_t size,
                               const std::function<void(const JournalEntry &)> &take);

}  // namespace dos

#endif
