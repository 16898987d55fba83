// SPDX-License-Identifier: Apache-2.0
#include "journal_check.h"

#include <algorithm>
#include <cstring>

#include "crc32c.h"
#include "doscalls.h"
#include "image_format.h"
#include "machine_journal_values.h"
#include "medium_identity.h"
#include "medium_open.h"

namespace dos {

namespace {

// The format a file was written in, as its identity says: "file ..." for a raw image,
// "<format> file ..." for one qemu served; null for a device. A format the user said
// at attach is so kept, whatever the content or name tells now.
const ImageFormat *FormatOfIdentity(const std::string &identity)
{
    // Example: "file /img" gives the raw format; "qcow2 file /img" has its first space at 5 and
    // "file " right after it, so the format named "qcow2" is looked up; sizeof(kFile) - 1 is the
    // prefix's length without its terminator.
    constexpr char kFile[] = "file ";
    if (identity.starts_with(kFile))
        return ImageFormatNamed("raw");
    const size_t space = identity.find(' ');
    // An identity with no space, or whose second word is not "file ", yields null and leaves the
    // request's format unset.
    if (space == std::string::npos || identity.compare(space + 1, sizeof(kFile) - 1, kFile) != 0)
        return nullptr;
    return ImageFormatNamed(identity.substr(0, space));
}

}  // namespace

Status OpenJournalMedium(const std::string &path, const std::string &identity, bool forWriting,
                         std::shared_ptr<Medium> *medium)
{
    MediumRequest request;
    request.access = forWriting ? MediumAccess::ReadWrite : MediumAccess::ReadOnly;
    request.format = FormatOfIdentity(identity);
    return OpenMedium(path, request, medium);
}

Status CompareWithEntry(Medium &medium, const JournalEntry &entry, EntryComparison *comparison)
{
    // Reads exactly the journaled bytes, which may reach past the write as asked for, from the
    // entry's offset.
    const size_t count = entry.oldContents.size();
    std::vector<unsigned char> now(count);
    if (Status rc = medium.readAt(entry.offset, now.data(), count); rc.failed())
        return rc;
    EntryComparison result;
    // Pieces are 512 bytes with a shorter last one: for 1300 bytes, lengths 512, 512 and 276. The
    // checksum is tried first, so a piece whose old and new contents are equal counts as written,
    // never as old.
    for (size_t piece = 0; piece < entry.newPieceSums.size(); ++piece) {
        const size_t at = piece * kJournalPieceSize;
        const size_t length = std::min(kJournalPieceSize, count - at);
        // A changed piece is named by its sector on the medium: offset 4096 with `at` 512 gives
        // sector 9.
        if (Crc32c(now.data() + at, length) == entry.newPieceSums[piece])
            ++result.writtenPieces;
        else if (std::memcmp(now.data() + at, entry.oldContents.data() + at, length) == 0)
            ++result.oldPieces;
        else
            result.changedSectors.push_back((entry.offset + at) / kJournalPieceSize);
    }
    *comparison = std::move(result);
    return Status::Ok();
}

uint32_t JournalStateOf(const EntryComparison &comparison)
{
    // One changed sector outweighs any number of written or old pieces.
    if (!comparison.changedSectors.empty())
        return MACHINE_JOURNAL_CHANGED;
    // A write cut short by a crash leaves some pieces new and some old: it landed in part.
    return comparison.writtenPieces == 0 && comparison.oldPieces > 0 ? MACHINE_JOURNAL_OLD : MACHINE_JOURNAL_WRITTEN;
}

Status SeenSector0s::get(const std::string &withoutFingerprint, const std::set<std::string> **fingerprints)
{
    // The journal is read once per identity without fingerprint; later calls for the same export
    // use the cached set.
    auto known = read_.find(withoutFingerprint);
    if (known == read_.end()) {
        std::set<std::string> seen;
        // The visitor always returns true, so every intact entry of the journal is seen.
        const Status rc = VisitJournal(place_, [&](const JournalEntry &entry) {
            if (IdentityWithoutFingerprint(entry.identity) != withoutFingerprint)
                return true;
            seen.insert(IdentityFingerprint(entry.identity));
            // Only a write starting at byte 0 that covers a whole piece sets all of sector 0; its
            // first new piece's checksum is what it left there.
            if (entry.offset == 0 && entry.oldContents.size() >= kJournalPieceSize)
                seen.insert(SectorFingerprint(entry.newPieceSums[0]));
            return true;
        });
        // A failed reading caches nothing, so the next call reads the journal again.
        if (rc.failed())
            return rc;
        known = read_.emplace(withoutFingerprint, std::move(seen)).first;
    }
    *fingerprints = &known->second;
    return Status::Ok();
}

Status MatchMedium(const std::string &recorded, const std::string &now, SeenSector0s *seen, MediumMatch *match)
{
    *match = MediumMatch::Other;
    if (now == recorded) {
        *match = MediumMatch::Same;
        return Status::Ok();
    }
    const std::string fingerprint = IdentityFingerprint(now);
    // Identities without a fingerprint on both sides, or differing in more than their fingerprint,
    // stay Other.
    if (fingerprint.empty() || IdentityFingerprint(recorded).empty() ||
        IdentityWithoutFingerprint(now) != IdentityWithoutFingerprint(recorded))
        return Status::Ok();
    const std::set<std::string> *fingerprints = nullptr;
    if (Status rc = seen->get(IdentityWithoutFingerprint(now), &fingerprints); rc.failed())
        return rc;
    *match = fingerprints->count(fingerprint) ? MediumMatch::Same : MediumMatch::UnseenSector0;
    return Status::Ok();
}

}  // namespace dos
