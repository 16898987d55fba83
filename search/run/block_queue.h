// SPDX-License-Identifier: Apache-2.0
// The hand-over between the reader thread and the matching thread: a fixed pool of
// buffers, each free, being read, queued or being matched. Everything the two threads
// share passes through here, under one mutex.
#ifndef TARVIN_BLOCK_QUEUE_H
#define TARVIN_BLOCK_QUEUE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace disksearch {

struct FilledBlock {
    std::uint8_t *data;
    std::size_t size;
    std::uint64_t offset;
    std::uint64_t unreadableSectors;
};

enum class ReadingEnd { StillReading, Done, Cancelled, Failed };

class BlockQueue {
public:
    BlockQueue(std::size_t buffers, std::size_t bufferSize);

    // Reader side. TakeFree waits for a free buffer; nullptr once the queue is closed.
    std::uint8_t *TakeFree();
    void Push(const FilledBlock &block);
    void EndReading(ReadingEnd end, std::uint32_t failure = 0);

    // Matcher side. Pop waits for the next block; nothing once reading has ended and
    // every block read has been popped.
    std::optional<FilledBlock> Pop();
    ReadingEnd End() const;
    std::uint32_t Failure() const;
    // Close makes the reader stop before its next read.
    void Close();

    // Both sides: the buffer is free again.
    void Release(std::uint8_t *buffer);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<std::uint8_t[]>> buffers_;
    std::vector<std::uint8_t *> free_;
    std::deque<FilledBlock> filled_;
    bool closed_ = false;
    ReadingEnd end_ = ReadingEnd::StillReading;
    std::uint32_t failure_ = 0;
};

}  // namespace disksearch

#endif
