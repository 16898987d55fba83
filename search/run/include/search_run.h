// SPDX-License-Identifier: Apache-2.0
// Searching a whole medium for a pattern: a reader thread fills a few large blocks in the
// search's direction while the calling thread matches the block before, so reading and
// matching overlap and memory stays at a few blocks whatever the medium's size.
#ifndef TARVIN_SEARCH_RUN_H
#define TARVIN_SEARCH_RUN_H

#include "block_source.h"
#include "search_pattern.h"
#include "search_request.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace disksearch {

enum class RunEnd { Found, NotFound, Cancelled, SourceFailed };

struct RunResult {
    RunEnd end = RunEnd::NotFound;
    std::uint64_t hit = 0;      // offset of the match when Found
    std::uint32_t failure = 0;  // the source's error code when SourceFailed
    std::uint64_t unreadableSectors = 0;  // in the blocks matched
};

// Searches source for the request from the calling thread; progress is called from it
// too. Setting cancel from any thread ends the run within one block.
RunResult RunSearch(const BlockSource &source, const SearchRequest &request,
                    const std::atomic<bool> &cancel, const ProgressCallback &progress,
                    const RunOptions &options = {});

enum class AfterHit { GoOn, Stop };
// Told each match's offset, in the search's order; says whether the run goes on.
using HitCallback = std::function<AfterHit(std::uint64_t hit)>;

// RunSearch that goes on after a hit: every match is given to onHit (from the calling
// thread, like progress), each once, overlapping ones too, until onHit says Stop. Ends
// Found, with the hit onHit stopped at, or as RunSearch does once the stretch is done.
RunResult RunSearchReportingHits(const BlockSource &source, const SearchRequest &request,
                                 const std::atomic<bool> &cancel, const HitCallback &onHit,
                                 const ProgressCallback &progress, const RunOptions &options = {});

// The byte the reading has come to after bytesDone of the stretch, for a progress line:
// forward from the sector holding request.from, backward from the last place a match
// could end.
std::uint64_t OffsetReached(const SearchRequest &request, std::uint64_t size, std::uint64_t bytesDone);

}  // namespace disksearch

#endif
