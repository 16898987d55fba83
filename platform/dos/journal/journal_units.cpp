// SPDX-License-Identifier: Apache-2.0
#include "journal_units.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dos {

Status WidenToWholeUnits(Medium &medium, const void *newData, JournalEntry *entry)
{
    const uint64_t unit = medium.logicalSectorSize();
    const uint64_t count = entry->oldContents.size();
    // Example: unit 4096, offset 5000, count 100 give start 4096, end 8192, lead 904 and trail
    // 2992. End is capped at the medium's size, so trail can shrink to 0.
    const uint64_t start = entry->offset / unit * unit;
    const uint64_t end = std::min((entry->offset + count + unit - 1) / unit * unit, medium.sectors * kSectorSize);
    const size_t lead = size_t(entry->offset - start);
    const size_t trail = end > entry->offset + count ? size_t(end - entry->offset - count) : 0;
    if (lead == 0 && trail == 0)
        return Status::Ok();
    std::vector<unsigned char> before(lead + count + trail);
    if (lead != 0) {
        if (Status rc = medium.readAt(start, before.data(), lead); rc.failed())
            return rc;
    }
    if (trail != 0) {
        if (Status rc = medium.readAt(entry->offset + count, before.data() + lead + count, trail); rc.failed())
            return rc;
    }
    // The copy is taken while `before` still holds only the surrounding bytes. The new data goes
    // into `after` and the old contents into `before`, both in the same middle slot.
    std::vector<unsigned char> after = before;
    std::memcpy(after.data() + lead, newData, count);
    std::copy(entry->oldContents.begin(), entry->oldContents.end(), before.begin() + lead);
    entry->offset = start;
    entry->oldContents = std::move(before);
    // The sums are recomputed over the widened range so the pieces line up with the new offset.
    entry->newPieceSums = PieceSums(after.data(), after.size());
    return Status::Ok();
}

}  // namespace dos
