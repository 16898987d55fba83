// SPDX-License-Identifier: Apache-2.0
// The journal's record decoder on any bytes, as a damaged or planted segment may hold
// them: it never reads past what it is given, and a record it accepts is one the
// encoder writes the same way, with fields that agree with its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "journal_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dos::JournalEntry entry;
    const size_t length = dos::DecodeJournalRecord(data, size, &entry);
    if (length == 0)
        return 0;
    if (length > size || entry.newPieceSums.size() != (entry.oldContents.size() + 511) / 512)
        std::abort();
    // Written again, the entry decodes to the same fields and the same length.
    const std::vector<unsigned char> again = dos::EncodeJournalRecord(entry);
    dos::JournalEntry back;
    if (dos::DecodeJournalRecord(again.data(), again.size(), &back) != again.size() || again.size() != length ||
        back.number != entry.number || back.offset != entry.offset || back.path != entry.path ||
        back.identity != entry.identity || back.oldContents != entry.oldContents ||
        back.newPieceSums != entry.newPieceSums)
        std::abort();
    return 0;
}
