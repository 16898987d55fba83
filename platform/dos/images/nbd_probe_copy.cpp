// SPDX-License-Identifier: Apache-2.0
#include "nbd_probe_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <unistd.h>
#include <vector>

#include "file_io.h"
#include "gpt_layout.h"
#include "little_endian_fields.h"
#include "mbr_layout.h"

namespace dos {

namespace {

// Amount copied from each end of the export and from the start of each partition.
constexpr uint64_t kMiB = 1024 * 1024;
// Together with the seen set, bounds a looping or endless EBR chain.
constexpr unsigned kLongestChain = 128;          // EBRs followed at most
// A table of 128 entries of 128 bytes is 16 KiB, well under this cap.
constexpr uint64_t kLargestGptEntries = 4 * kMiB;  // of entry array copied at most

// Copies only the regions probing reads, from the export into the sparse copy file at the same
// offsets, so everything else reads as zeros there.
class ProbeCopy {
public:
    ProbeCopy(const ExportReader &read, uint64_t bytes, uint32_t sectorSize, int copy)
        : read_(read), bytes_(bytes), sectorSize_(sectorSize), copy_(copy)
    {
    }

    // Copies [offset, offset + count) clamped to the export, and hands back its bytes.
    Status copy(uint64_t offset, uint64_t count, std::vector<unsigned char> *bytes = nullptr)
    {
        // Past the end is harmless when only copying, but a caller wanting the bytes gets EIO.
        if (offset >= bytes_)
            return bytes ? Status::Errno(EIO) : Status::Ok();
        // With bytes_ at 1.5 MiB, offset 1 MiB and count 1 MiB, only 0.5 MiB is copied.
        count = std::min(count, bytes_ - offset);
        std::vector<unsigned char> buffer(static_cast<size_t>(count));
        if (Status rc = read_(offset, buffer.data(), buffer.size()); rc.failed())
            return rc;
        if (int rc = WriteFully(copy_, buffer.data(), buffer.size(), offset))
            return Status::Errno(rc);
        if (bytes)
            *bytes = std::move(buffer);
        return Status::Ok();
    }

    // Needs a whole sector; one cut short by the export's end is EIO too.
    Status copySector(uint64_t sector, std::vector<unsigned char> *bytes)
    {
        // Sector numbers come from table fields; checking before multiplying keeps sector *
        // sectorSize_ within bytes_, so it cannot overflow.
        if (sector > bytes_ / sectorSize_)
            return Status::Errno(EIO);
        const Status rc = copy(sector * sectorSize_, sectorSize_, bytes);
        return rc.ok() && bytes->size() < sectorSize_ ? Status::Errno(EIO) : rc;
    }

    // Start 0 marks an empty entry; starts beyond the export are skipped without an error.
    Status partitionStart(uint64_t sector)
    {
        if (sector == 0 || sector > bytes_ / sectorSize_)
            return Status::Ok();
        // copy clamps to the export, so a partition near the end copies less than a MiB.
        return copy(sector * sectorSize_, kMiB);
    }

    // The logical drives: each EBR's first entry counts from that EBR, its second (the
    // next link) from the start of the extended partition.
    Status extendedChain(uint64_t extendedStart)
    {
        std::set<uint64_t> seen;
        // Stops after kLongestChain EBRs or at the first EBR already visited, so a link pointing
        // back ends the walk.
        for (uint64_t ebr = extendedStart; seen.size() < kLongestChain && seen.insert(ebr).second;) {
            std::vector<unsigned char> sector;
            if (copySector(ebr, &sector).failed() || !HasBootSignature(sector.data()))
                return Status::Ok();  // a broken chain ends here, as probing will find it
            const unsigned char *logical = sector.data() + kPartitionTableOffset;
            const unsigned char *link = logical + kPartitionEntrySize;
            // A zero sector count means an empty logical entry.
            if (ReadLe32(logical + kEntrySectorCount) != 0)
                if (Status rc = partitionStart(ebr + ReadLe32(logical + kEntryStartSector)); rc.failed())
                    return rc;
            // The chain ends when the second entry is no extended link or its start is zero, which
            // would point at the extended partition itself.
            if (!IsExtendedType(link[kEntryType]) || ReadLe32(link + kEntryStartSector) == 0)
                return Status::Ok();
            // With the extended partition at 2048 and a link start of 4096, the next EBR is sector
            // 6144.
            ebr = extendedStart + ReadLe32(link + kEntryStartSector);
        }
        return Status::Ok();
    }

    Status gpt()
    {
        std::vector<unsigned char> header;
        // The header sits at LBA 1 in sectorSize_ units, byte 4096 on a 4K export; without the
        // signature nothing more is copied and nothing fails.
        if (copySector(1, &header).failed() || std::memcmp(header.data(), kGptSignature, kGptSignatureLength) != 0)
            return Status::Ok();
        const uint64_t entriesSector = ReadLe64(header.data() + kGptEntriesLbaAt);
        const uint64_t entryCount = ReadLe32(header.data() + kGptEntryCountAt);
        const uint64_t entrySize = ReadLe32(header.data() + kGptEntrySizeAt);
        // The header's fields are bounded first; entrySize is tested before the product, so
        // entryCount * entrySize is at most about 2^44 and cannot overflow.
        if (entrySize < kGptSmallestEntry || entrySize > 4096 || entryCount * entrySize > kLargestGptEntries ||
            entriesSector > bytes_ / sectorSize_)
            return Status::Ok();
        std::vector<unsigned char> entries;
        // A failed read of the entry array ends GPT copying quietly.
        if (copy(entriesSector * sectorSize_, entryCount * entrySize, &entries).failed())
            return Status::Ok();
        // An all-zero type GUID marks an unused entry.
        static const unsigned char kUnused[kGuidLength] = {};
        // Only whole entries are read, since the array may be clamped at the export's end.
        for (uint64_t i = 0; (i + 1) * entrySize <= entries.size(); ++i) {
            const unsigned char *entry = entries.data() + i * entrySize;
            if (std::memcmp(entry + kGptEntryTypeGuidAt, kUnused, sizeof(kUnused)) != 0)
                if (Status rc = partitionStart(ReadLe64(entry + kGptEntryFirstLbaAt)); rc.failed())
                    return rc;
        }
        return Status::Ok();
    }

    Status all()
    {
        // Truncating to zero first drops copies from an earlier fill, then the file is sized,
        // sparse, to the export.
        if (::ftruncate(copy_, 0) != 0 || ::ftruncate(copy_, off_t(bytes_)) != 0)
            return Status::LastErrno();
        std::vector<unsigned char> first;
        if (Status rc = copy(0, kMiB, &first); rc.failed())
            return rc;
        // The last MiB holds the backup GPT; on an export of a MiB or less the first copy already
        // covered it.
        if (bytes_ > kMiB)
            if (Status rc = copy(bytes_ - kMiB, kMiB); rc.failed())
                return rc;
        // Without a boot signature in the first sector there is no MBR table to follow.
        if (first.size() < sectorSize_ || !HasBootSignature(first.data()))
            return Status::Ok();
        for (unsigned i = 0; i < kPartitionEntryCount; ++i) {
            const unsigned char *entry = first.data() + kPartitionTableOffset + i * kPartitionEntrySize;
            const uint64_t start = ReadLe32(entry + kEntryStartSector);
            Status rc;
            if (entry[kEntryType] == kTypeGptProtective)
                rc = gpt();
            else if (IsExtendedType(entry[kEntryType]))
                rc = extendedChain(start);
            else if (entry[kEntryType] != 0)
                rc = partitionStart(start);
            if (rc.failed())
                return rc;
        }
        return Status::Ok();
    }

private:
    const ExportReader &read_;
    const uint64_t bytes_;
    const uint32_t sectorSize_;
    const int copy_;
};

}  // namespace

Status FillProbeCopy(const ExportReader &read, uint64_t bytes, uint32_t sectorSize, int copy)
{
    // Each call refills the whole copy from an emptied file.
    return ProbeCopy(read, bytes, sectorSize, copy).all();
}

}  // namespace dos
