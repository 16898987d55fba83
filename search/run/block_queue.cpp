// SPDX-License-Identifier: Apache-2.0
#include "block_queue.h"

namespace disksearch {

// Not zero-filled: every byte is read before it is matched, and the pages are first
// touched by the reader thread instead of holding up the matcher's start.
BlockQueue::BlockQueue(std::size_t buffers, std::size_t bufferSize)
{
    // Each buffer has bufferSize bytes, and all of them start out free.
    for (std::size_t i = 0; i < buffers; ++i) {
        buffers_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize));
        free_.push_back(buffers_.back().get());
    }
}

std::uint8_t *BlockQueue::TakeFree()
{
    std::unique_lock lock(mutex_);
    // Once closed, it returns nullptr even if free buffers remain.
    changed_.wait(lock, [this] { return closed_ || !free_.empty(); });
    if (closed_)
        return nullptr;
    // Buffers come back last-in, first-out.
    std::uint8_t *buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void BlockQueue::Push(const FilledBlock &block)
{
    {
        std::lock_guard lock(mutex_);
        filled_.push_back(block);
    }
    // Notifies after unlocking. A single condition variable serves both TakeFree and Pop, so all
    // waiters are woken and each checks its own predicate.
    changed_.notify_all();
}

// Only records the end. Blocks already pushed can still be popped.
void BlockQueue::EndReading(ReadingEnd end, std::uint32_t failure)
{
    {
        std::lock_guard lock(mutex_);
        end_ = end;
        failure_ = failure;
    }
    changed_.notify_all();
}

std::optional<FilledBlock> BlockQueue::Pop()
{
    std::unique_lock lock(mutex_);
    // Queued blocks are handed out before the end is reported, and nothing comes back only when
    // the queue is empty and reading has ended. Pop does not look at closed_.
    changed_.wait(lock, [this] { return !filled_.empty() || end_ != ReadingEnd::StillReading; });
    if (filled_.empty())
        return std::nullopt;
    const FilledBlock block = filled_.front();
    filled_.pop_front();
    return block;
}

ReadingEnd BlockQueue::End() const
{
    std::lock_guard lock(mutex_);
    return end_;
}

std::uint32_t BlockQueue::Failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void BlockQueue::Close()
{
    {
        std::lock_guard lock(mutex_);
        // Wakes TakeFree, but not a waiting Pop.
        closed_ = true;
    }
    changed_.notify_all();
}

void BlockQueue::Release(std::uint8_t *buffer)
{
    {
        std::lock_guard lock(mutex_);
        // Puts the buffer back and wakes a reader waiting in TakeFree.
        free_.push_back(buffer);
    }
    changed_.notify_all();
}

}  // namespace disksearch
