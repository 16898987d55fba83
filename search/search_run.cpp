// SPDX-License-Identifier: Apache-2.0
#include "search_run.h"

#include "block_matcher.h"
#include "block_queue.h"
#include "block_reader.h"
#include "progress_meter.h"
#include "read_plan.h"

#include <optional>
#include <variant>

namespace disksearch {

namespace {

using Matcher = std::variant<ForwardMatcher, BackwardMatcher>;

// Both matchers take request.from. ForwardMatcher reads it as the lowest start; BackwardMatcher
// reads it as the bound that a match must start before.
Matcher MatcherFor(const SearchRequest &request)
{
    if (request.direction == Direction::Forward)
        return ForwardMatcher(request.pattern, request.from);
    return BackwardMatcher(request.pattern, request.from);
}

// result is passed by value and keeps the unreadable sectors gathered so far. Any queue end other
// than cancel or failure counts as a search that did not find the pattern.
RunResult EndOfReading(const BlockQueue &queue, RunResult result)
{
    switch (queue.End()) {
    case ReadingEnd::Cancelled:
        result.end = RunEnd::Cancelled;
        break;
    case ReadingEnd::Failed:
        result.end = RunEnd::SourceFailed;
        result.failure = queue.Failure();
        break;
    default:
        result.end = RunEnd::NotFound;
        break;
    }
    return result;
}

}  // namespace

RunResult RunSearch(const BlockSource &source, const SearchRequest &request,
                    const std::atomic<bool> &cancel, const ProgressCallback &progress,
                    const RunOptions &options)
{
    RunResult result;
    const ReadPlan plan(request, source.size, options.blockSize);
    // An empty plan returns the default result without starting a reader.
    if (plan.TotalBytes() == 0)
        return result;

    Matcher matcher = MatcherFor(request);
    ProgressMeter meter(plan.TotalBytes(), progress, options.progressInterval);
    BlockQueue queue(kRunBuffers, plan.LargestSpan());
    const BlockReader reader(source, plan, queue, cancel);  // joined before queue goes
    for (;;) {
        // Cancel is checked before each pop, so a cancelled run returns even while filled blocks
        // are still waiting.
        if (cancel.load()) {
            result.end = RunEnd::Cancelled;
            return result;
        }
        const std::optional<FilledBlock> block = queue.Pop();
        if (!block)
            return EndOfReading(queue, result);
        // Unreadable sectors are added before the feed, so a result with a hit still counts them.
        result.unreadableSectors += block->unreadableSectors;
        const Block matched{block->data, block->size, block->offset};
        const std::optional<std::uint64_t> hit =
            std::visit([&matched](auto &m) { return m.Feed(matched); }, matcher);
        // The buffer goes back to the queue right after Feed, because the matchers keep copies
        // (kept_, seam_) and never the block's pointer.
        queue.Release(block->data);
        // The block is counted as scanned even when it held the hit.
        meter.BlockMatched(block->size, result.unreadableSectors);
        if (hit) {
            result.end = RunEnd::Found;
            result.hit = *hit;
            return result;
        }
    }
}

}  // namespace disksearch
