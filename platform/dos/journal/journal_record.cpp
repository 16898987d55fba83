// SPDX-License-Identifier: Apache-2.0
#include "journal_record.h"

#include <algorithm>
#include <cstring>

#include "crc32c.h"
#include "little_endian_fields.h"

namespace dos {

namespace {

// The header and trailer magics frame every record; FramedLength and NextIntactRecord look for
// them to find record boundaries even when a record's checksum fails.
constexpr unsigned char kHeaderMagic[4] = {'T', 'V', 'J', '1'};
constexpr unsigned char kTrailerMagic[4] = {'T', 'V', 'J', 'E'};
// The checksum covers everything from the flags field (offset 12) to the end of the trailer. The
// magic, the length and the checksum field itself are left out, and FramedLength checks the length
// against the trailer instead.
constexpr size_t kChecksummedFrom = 12;
constexpr size_t kSumSize = 4;

// Header field offsets, as in the layout of journal_record.h.
constexpr size_t kAtLength = 4, kAtChecksum = 8, kAtFlags = 12, kAtNumber = 16, kAtTime = 24, kAtOffset = 32,
                 kAtCount = 40, kAtPathLength = 44, kAtIdentityLength = 46, kAtOldSum = 48, kAtPieces = 52;
static_assert(kAtPieces + 4 == kJournalHeaderSize, "the header ends with the piece count");
// The write's address, after the identity when the flag says so.
constexpr uint32_t kFlagAddressed = 1;
// Address block layout: asked offset (8 bytes), asked count (4), device (1 byte at 12), three
// bytes that stay zero from the vector's initialisation, then the device start (8).
constexpr size_t kAddressSize = 24;
constexpr size_t kAtAskedOffset = 0, kAtAskedCount = 8, kAtDevice = 12, kAtDeviceStart = 16;
static_assert(kAtDeviceStart + 8 == kAddressSize, "the address ends with the device's start");
// Trailer field offsets.
constexpr size_t kAtTrailerLength = 4, kAtTrailerNumber = 8;
static_assert(kAtTrailerNumber + 8 == kJournalTrailerSize, "the trailer ends with the entry number");

// Writes the low 32 bits first, so the 64-bit value is little-endian like the rest of the record.
void PutLe64(unsigned char *p, uint64_t v)
{
    WriteLe32(p, uint32_t(v));
    WriteLe32(p + 4, uint32_t(v >> 32));
}

// Rounds up: a count one byte past two whole pieces gives three pieces, and a count of 0 gives 0.
size_t PieceCount(size_t count) { return (count + kJournalPieceSize - 1) / kJournalPieceSize; }

// The length of a record at `data` by its framing alone (header magic, a length inside
// `available`, a trailer repeating it), whatever its checksum says; 0 when it has none.
// Cheap enough to try at every header magic a reader meets.
size_t FramedLength(const unsigned char *data, size_t available)
{
    // Both lengths must fit before any header field is read, so a short tail of a segment is never
    // read past its end.
    if (available < kJournalHeaderSize + kJournalTrailerSize || std::memcmp(data, kHeaderMagic, 4) != 0)
        return 0;
    const size_t length = ReadLe32(data + kAtLength);
    if (length < kJournalHeaderSize + kJournalTrailerSize || length > available)
        return 0;
    const unsigned char *trailer = data + length - kJournalTrailerSize;
    // The trailer must repeat the header's length. A header whose length field is damaged then
    // points at bytes that are not a trailer, and is refused.
    if (std::memcmp(trailer, kTrailerMagic, sizeof kTrailerMagic) != 0 || ReadLe32(trailer + kAtTrailerLength) != length)
        return 0;
    return length;
}

// The next offset from `from` on where an intact record starts; `size` when none does.
size_t NextIntactRecord(const unsigned char *data, size_t size, size_t from, JournalEntry *scratch)
{
    // memmem jumps straight to the next magic. When decoding there fails, the loop's ++at moves
    // one byte past that magic so the same spot is not tried again.
    for (size_t at = from; at + sizeof kHeaderMagic <= size; ++at) {
        const void *magic = ::memmem(data + at, size - at, kHeaderMagic, sizeof kHeaderMagic);
        if (!magic)
            break;
        at = size_t(static_cast<const unsigned char *>(magic) - data);
        // Only a record whose checksum and field lengths all check out counts; a magic that merely
        // appears inside another record's data does not.
        if (DecodeJournalRecord(data + at, size - at, scratch))
            return at;
    }
    return size;
}

}  // namespace

// Number of pieces the asked range spans, counted from the piece boundary before it. For example,
// with piece size P, askedOffset P-1 and askedCount 2 give lead P-1, and (P-1+2+P-1)/P = 2: two
// bytes across a boundary span two pieces.
uint64_t JournalEntry::sectorCount() const
{
    const uint64_t lead = askedOffset % kJournalPieceSize;
    return (lead + askedCount + kJournalPieceSize - 1) / kJournalPieceSize;
}

std::vector<uint32_t> PieceSums(const void *data, size_t count)
{
    const unsigned char *p = static_cast<const unsigned char *>(data);
    std::vector<uint32_t> sums;
    // One checksum per piece; the last piece may be short and is checked over only its own bytes.
    sums.reserve(PieceCount(count));
    for (size_t at = 0; at < count; at += kJournalPieceSize)
        sums.push_back(Crc32c(p + at, std::min(kJournalPieceSize, count - at)));
    return sums;
}

std::vector<unsigned char> EncodeJournalRecord(const JournalEntry &entry)
{
    // An entry that asks for nothing else than it journals, through no drive or disk, is
    // stored as records were before addresses were kept.
    const bool asked = entry.askedCount != 0;
    const uint64_t askedOffset = asked ? entry.askedOffset : entry.offset;
    const uint32_t askedCount = asked ? entry.askedCount : uint32_t(entry.oldContents.size());
    // When askedCount is 0, the asked range defaults to the journaled one, so only a nonzero
    // device can make such an entry addressed. With the flag clear, the address block is left out
    // and DecodeJournalRecord rebuilds the asked range from offset and count.
    const bool addressed =
        entry.address.device != 0 || askedOffset != entry.offset || askedCount != entry.oldContents.size();
    const size_t addressSize = addressed ? kAddressSize : 0;
    const size_t length = kJournalHeaderSize + entry.path.size() + entry.identity.size() + addressSize +
                          entry.newPieceSums.size() * kSumSize + entry.oldContents.size() + kJournalTrailerSize;
    // The vector starts zero-filled. The checksum field and the unused address bytes therefore
    // hold zero until written.
    std::vector<unsigned char> record(length);
    unsigned char *h = record.data();
    std::memcpy(h, kHeaderMagic, sizeof kHeaderMagic);
    WriteLe32(h + kAtLength, uint32_t(length));
    WriteLe32(h + kAtFlags, addressed ? kFlagAddressed : 0);
    PutLe64(h + kAtNumber, entry.number);
    PutLe64(h + kAtTime, uint64_t(entry.time));
    PutLe64(h + kAtOffset, entry.offset);
    WriteLe32(h + kAtCount, uint32_t(entry.oldContents.size()));
    WriteLe16(h + kAtPathLength, uint16_t(entry.path.size()));
    WriteLe16(h + kAtIdentityLength, uint16_t(entry.identity.size()));
    WriteLe32(h + kAtOldSum, entry.oldSum);
    WriteLe32(h + kAtPieces, uint32_t(entry.newPieceSums.size()));

    // Variable parts follow the header in a fixed order: path, identity, optional address, piece
    // sums, old contents, trailer. DecodeJournalRecord reads them back in that same order.
    unsigned char *p = h + kJournalHeaderSize;
    p = std::copy(entry.path.begin(), entry.path.end(), p);
    p = std::copy(entry.identity.begin(), entry.identity.end(), p);
    if (addressed) {
        PutLe64(p + kAtAskedOffset, askedOffset);
        WriteLe32(p + kAtAskedCount, askedCount);
        p[kAtDevice] = static_cast<unsigned char>(entry.address.device);
        PutLe64(p + kAtDeviceStart, entry.address.deviceStart);
        p += kAddressSize;
    }
    for (uint32_t sum : entry.newPieceSums) {
        WriteLe32(p, sum);
        p += kSumSize;
    }
    p = std::copy(entry.oldContents.begin(), entry.oldContents.end(), p);
    std::memcpy(p, kTrailerMagic, sizeof kTrailerMagic);
    WriteLe32(p + kAtTrailerLength, uint32_t(length));
    PutLe64(p + kAtTrailerNumber, entry.number);

    // The checksum is computed last because its range covers the trailer, which is written just
    // before.
    WriteLe32(h + kAtChecksum, Crc32c(h + kChecksummedFrom, length - kChecksummedFrom));
    return record;
}

size_t DecodeJournalRecord(const unsigned char *data, size_t available, JournalEntry *entry)
{
    const size_t length = FramedLength(data, available);
    // Framing is checked before the checksum so Crc32c only ever runs over bytes inside
    // `available`.
    if (length == 0 || ReadLe32(data + kAtChecksum) != Crc32c(data + kChecksummedFrom, length - kChecksummedFrom))
        return 0;
    const size_t count = ReadLe32(data + kAtCount);
    const size_t pathLength = ReadLe16(data + kAtPathLength);
    const size_t identityLength = ReadLe16(data + kAtIdentityLength);
    const size_t pieces = ReadLe32(data + kAtPieces);
    const size_t addressSize = (ReadLe32(data + kAtFlags) & kFlagAddressed) ? kAddressSize : 0;
    // The fields must add up exactly to the framed length, and the piece count must match the old
    // contents. This keeps every read below inside the record.
    if (pieces != PieceCount(count) || kJournalHeaderSize + pathLength + identityLength + addressSize +
                                           pieces * kSumSize + count + kJournalTrailerSize != length)
        return 0;

    // The entry is built in a local copy and moved out only on success, so on a 0 return *entry is
    // left as it was.
    JournalEntry e;
    e.number = ReadLe64(data + kAtNumber);
    e.time = int64_t(ReadLe64(data + kAtTime));
    e.offset = ReadLe64(data + kAtOffset);
    e.oldSum = ReadLe32(data + kAtOldSum);
    const unsigned char *p = data + kJournalHeaderSize;
    e.path.assign(reinterpret_cast<const char *>(p), pathLength);
    p += pathLength;
    e.identity.assign(reinterpret_cast<const char *>(p), identityLength);
    p += identityLength;
    e.askedOffset = e.offset;
    e.askedCount = uint32_t(count);
    if (addressSize != 0) {
        e.askedOffset = ReadLe64(p + kAtAskedOffset);
        e.askedCount = ReadLe32(p + kAtAskedCount);
        e.address.device = static_cast<char>(p[kAtDevice]);
        e.address.deviceStart = ReadLe64(p + kAtDeviceStart);
        p += kAddressSize;
        // The write asked for lies inside what was journaled.
        const uint64_t lead = e.askedOffset - e.offset;
        // The asked range must lie within the journaled bytes, and the device's start may not lie
        // past it. The check askedOffset < offset comes first, so `lead` is only relied on when
        // the subtraction did not wrap.
        if (e.askedOffset < e.offset || lead > count || e.askedCount > count - lead ||
            e.address.deviceStart > e.askedOffset)
            return 0;
    }
    e.newPieceSums.resize(pieces);
    for (uint32_t &sum : e.newPieceSums) {
        sum = ReadLe32(p);
        p += kSumSize;
    }
    e.oldContents.assign(p, p + count);
    *entry = std::move(e);
    return length;
}

// Lets a reader at a record's end find its start by going back recordLength bytes. It refuses
// lengths too short to hold a header and a trailer.
bool DecodeJournalTrailer(const unsigned char *trailer, uint32_t *recordLength, uint64_t *number)
{
    if (std::memcmp(trailer, kTrailerMagic, sizeof kTrailerMagic) != 0)
        return false;
    *recordLength = ReadLe32(trailer + kAtTrailerLength);
    *number = ReadLe64(trailer + kAtTrailerNumber);
    return *recordLength >= kJournalHeaderSize + kJournalTrailerSize;
}

SegmentScan ScanJournalSegment(const unsigned char *data, size_t size,
                               const std::function<void(const JournalEntry &)> &take)
{
    SegmentScan scan;
    JournalEntry entry;
    // Walks forward. Each intact record goes to `take` in file order; each failure becomes one
    // damage stretch that runs up to the next intact record or the end of the data.
    for (size_t at = 0; at < size;) {
        if (const size_t length = DecodeJournalRecord(data + at, size - at, &entry)) {
            take(entry);
            at += length;
            // intactEnd moves only past intact records, so it marks the end of the last good one
            // even when damage follows it.
            scan.intactEnd = at;
            scan.lastNumber = std::max(scan.lastNumber, entry.number);
            continue;
        }
        JournalDamage damage;
        damage.from = at;
        // The search starts at at+1 so the damaged record's own magic is not found again.
        damage.to = NextIntactRecord(data, size, at + 1, &entry);
        const size_t framed = FramedLength(data + at, size - at);
        const uint64_t number = framed ? ReadLe64(data + at + kAtNumber) : 0;
        // Two copies of the number that agree name the entry the damaged record was.
        if (framed && number == ReadLe64(data + at + framed - kJournalTrailerSize + kAtTrailerNumber)) {
            damage.number = number;
            damage.whole = at + framed == damage.to;
            scan.lastNumber = std::max(scan.lastNumber, number);
        }
        scan.damage.push_back(damage);
        at = damage.to;
    }
    return scan;
}

}  // namespace dos
