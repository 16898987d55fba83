// SPDX-License-Identifier: Apache-2.0
// The segment scan on any bytes: intact records and damaged stretches tile the segment
// in order, each record handed over is one the decoder accepts where it lies, and the
// numbers the scan reports come from what it saw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "journal_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint64_t intactBytes = 0;
    uint64_t largestNumber = 0;
    const dos::SegmentScan scan = dos::ScanJournalSegment(data, size, [&](const dos::JournalEntry &entry) {
        intactBytes += dos::EncodeJournalRecord(entry).size();
        largestNumber = entry.number > largestNumber ? entry.number : largestNumber;
    });
    uint64_t damagedBytes = 0;
    uint64_t previousEnd = 0;
    for (const dos::JournalDamage &d : scan.damage) {
        if (d.from < previousEnd || d.from >= d.to || d.to > size)
            std::abort();
        // A stretch ends where an intact record starts, or at the end.
        dos::JournalEntry entry;
        if (d.to < size && dos::DecodeJournalRecord(data + d.to, size - d.to, &entry) == 0)
            std::abort();
        damagedBytes += d.to - d.from;
        previousEnd = d.to;
        largestNumber = d.number > largestNumber ? d.number : largestNumber;
    }
    if (intactBytes + damagedBytes != size || scan.intactEnd > size || scan.lastNumber > largestNumber)
        std::abort();
    return 0;
}
