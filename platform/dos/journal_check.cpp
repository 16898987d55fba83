/*
 * Compares a medium's current bytes with a journal entry piece by piece. A piece counts as written
 * when its CRC-32C matches the stored new checksum, as old when it equals the saved old bytes, and
 * otherwise records the sector it starts in. JournalStateOf then folds those counts into one
 * state, and OpenJournalMedium opens a path for this use as read-only or read-write.
 */
#include "journal_check.h"

#include <algorithm>
#include <cstring>

#include "doscalls.h"
#include "machine_journal.h"
#include "medium_open.h"

namespace dos {

APIRET OpenJournalMedium(const std::string &path, bool forWriting, std::shared_ptr<Medium> *medium)
{
    MediumRequest request;
    request.access = forWriting ? MediumAccess::ReadWrite : MediumAccess::ReadOnly;
    return OpenMedium(path, request, medium);
}

int CompareWithEntry(Medium &medium, const JournalEntry &entry, EntryComparison *comparison)
{
    const size_t count = entry.oldContents.size();
    std::vector<unsigned char> now(count);
    if (int rc = medium.readAt(entry.offset, now.data(), count))
        return rc;
    EntryComparison result;
    // The new checksum is tested first, so a piece whose old and new bytes are equal counts as
    // written.
    for (size_t piece = 0; piece < entry.newPieceSums.size(); ++piece) {
        const size_t at = piece * kJournalPieceSize;
        const size_t length = std::min(kJournalPieceSize, count - at);
        if (Crc32c(now.data() + at, length) == entry.newPieceSums[piece])
            ++result.writtenPieces;
        else if (std::memcmp(now.data() + at, entry.oldContents.data() + at, length) == 0)
            ++result.oldPieces;
        else
            result.changedSectors.push_back((entry.offset + at) / kJournalPieceSize);
    }
    *comparison = std::move(result);
    return 0;
}

uint32_t JournalStateOf(const EntryComparison &comparison)
{
    if (!comparison.changedSectors.empty())
        return MACHINE_JOURNAL_CHANGED;
    // A write cut short by a crash leaves some pieces new and some old: it landed in part.
    return comparison.writtenPieces == 0 && comparison.oldPieces > 0 ? MACHINE_JOURNAL_OLD : MACHINE_JOURNAL_WRITTEN;
}

}  // namespace dos
