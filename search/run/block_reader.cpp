// SPDX-License-Identifier: Apache-2.0
#include "block_reader.h"

namespace disksearch {

// thread_ is declared last, so the thread starts only after the other members are set.
BlockReader::BlockReader(const BlockSource &source, ReadPlan plan, BlockQueue &queue,
                         const std::atomic<bool> &cancel)
    : source_(source), plan_(plan), queue_(queue), cancel_(cancel), thread_([this] { ReadAll(); })
{
}

BlockReader::~BlockReader()
{
    // Close comes before join. A reader blocked in TakeFree because the matcher has stopped taking
    // blocks then gets nullptr and ends, and the join returns.
    queue_.Close();
    thread_.join();
}

void BlockReader::ReadAll()
{
    while (const std::optional<Span> span = plan_.Next()) {
        // Checked before each read, so a cancel stops reading within one block.
        if (cancel_.load()) {
            queue_.EndReading(ReadingEnd::Cancelled);
            return;
        }
        std::uint8_t *buffer = queue_.TakeFree();
        // The queue has been closed, so no one is left to tell about an end.
        if (buffer == nullptr)
            return;
        const ReadOutcome outcome = source_.read(span->offset, span->size, buffer);
        if (outcome.failure != 0) {
            // The buffer goes back to the pool before the failure is reported.
            queue_.Release(buffer);
            queue_.EndReading(ReadingEnd::Failed, outcome.failure);
            return;
        }
        queue_.Push({buffer, span->size, span->offset, outcome.unreadableSectors});
    }
    queue_.EndReading(ReadingEnd::Done);
}

}  // namespace disksearch
