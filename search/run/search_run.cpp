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

// The matcher gets from, which fixes where a match may start.
Matcher MatcherFor(const SearchRequest &request)
{
    if (request.direction == Direction::Forward)
        return ForwardMatcher(request.pattern, request.from);
    return BackwardMatcher(request.pattern, request.from);
}

std::optional<std::uint64_t> Feed(Matcher &matcher, const Block &block)
{
    // Gives the offset of a match found in the block, or nothing.
    return std::visit([&block](auto &m) { return m.Feed(block); }, matcher);
}

// Forward the next match starts after this one, backward before it.
void ResumePast(Matcher &matcher, std::uint64_t hit)
{
    // Resuming at hit + 1 instead of past the match's end lets overlapping matches be reported.
    if (auto *forward = std::get_if<ForwardMatcher>(&matcher))
        forward->ResumeAt(hit + 1);
    else
        std::get<BackwardMatcher>(matcher).ResumeBefore(hit);
}

// Called after Pop has given nothing, so reading has ended. Done becomes NotFound.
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

RunResult RunSearchReportingHits(const BlockSource &source, const SearchRequest &request,
                                 const std::atomic<bool> &cancel, const HitCallback &onHit,
                                 const ProgressCallback &progress, const RunOptions &options)
{
    RunResult result;
    const ReadPlan plan(request, source.size, options.blockSize);
    // An empty stretch, such as a forward from at or past the end, gives NotFound without starting
    // a thread.
    if (plan.TotalBytes() == 0)
        return result;

    Matcher matcher = MatcherFor(request);
    ProgressMeter meter(plan.TotalBytes(), progress, options.progressInterval);
    // Each buffer holds the largest span the plan gives.
    BlockQueue queue(kRunBuffers, plan.LargestSpan());
    // The plan is copied into the reader, so the reader advances its own copy.
    const BlockReader reader(source, plan, queue, cancel);  // joined before queue goes
    for (;;) {
        // A cancel is noticed here even while blocks are still queued. A cancel seen first by the
        // reader shows up as Cancelled through Pop.
        if (cancel.load()) {
            result.end = RunEnd::Cancelled;
            return result;
        }
        const std::optional<FilledBlock> block = queue.Pop();
        if (!block)
            return EndOfReading(queue, result);
        // Counted before matching, so a Found result includes the sectors of the block holding the
        // hit.
        result.unreadableSectors += block->unreadableSectors;
        const Block matched{block->data, block->size, block->offset};
        // A hit leaves the block where it is: past the hit, the same block is fed again.
        while (const std::optional<std::uint64_t> hit = Feed(matcher, matched)) {
            if (onHit(*hit) == AfterHit::Stop) {
                // The buffer is released before returning. The reader's destructor then closes the
                // queue and joins.
                queue.Release(block->data);
                result.end = RunEnd::Found;
                result.hit = *hit;
                return result;
            }
            ResumePast(matcher, *hit);
        }
        // Released before the progress report, so the reader can refill the buffer while progress
        // is shown.
        queue.Release(block->data);
        meter.BlockMatched(block->size, result.unreadableSectors);
    }
}

RunResult RunSearch(const BlockSource &source, const SearchRequest &request,
                    const std::atomic<bool> &cancel, const ProgressCallback &progress,
                    const RunOptions &options)
{
    // Stops at the first hit.
    return RunSearchReportingHits(
        source, request, cancel, [](std::uint64_t) { return AfterHit::Stop; }, progress, options);
}

}  // namespace disksearch
