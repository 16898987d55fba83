// SPDX-License-Identifier: Apache-2.0
// One search of a drive or disk on a worker thread, under the progress window.
#ifndef TARVIN_MEDIUM_SEARCH_H
#define TARVIN_MEDIUM_SEARCH_H

#include <cstdint>

#include "hit_placement.h"
#include "search_run.h"

struct MediumSearchOutcome {
    disksearch::RunEnd end = disksearch::RunEnd::Cancelled;
    uint64_t hit = 0;       // byte of the device, when Found
    uint32_t failure = 0;   // the medium's error code, when SourceFailed
    uint64_t unreadableSectors = 0;
};

// Opens its own reader of the device, so the window thread never waits on the disk.
// The search covers at most searched.sectors; `from` as in disksearch::SearchRequest.
MediumSearchOutcome SearchWithProgress(const SearchedDevice &searched, const disksearch::BytePattern &pattern,
                                       disksearch::Direction direction, uint64_t from);

#endif
