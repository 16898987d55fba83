// SPDX-License-Identifier: Apache-2.0
// A medium in memory for the search run's tests: sectors it calls unreadable come back
// zero-filled and counted, a failing sector ends the read that touches it, and every read
// is recorded, with the buffer it went to, for the checks on order and memory.
#ifndef TARVIN_TESTS_MEMORY_SOURCE_H
#define TARVIN_TESTS_MEMORY_SOURCE_H

#include "search_run.h"
#include "sector_size.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <vector>

struct RecordedRead {
    std::uint64_t offset;
    std::size_t size;
    const std::uint8_t *buffer;
};

class MemorySource {
public:
    static constexpr std::uint32_t kFailure = 7;
    static constexpr std::uint64_t kNoSector = std::numeric_limits<std::uint64_t>::max();

    std::vector<std::uint8_t> bytes;
    std::set<std::uint64_t> unreadableSectors;
    std::uint64_t failingSector = kNoSector;
    // Called as each read begins, from the reader thread.
    std::function<void(const RecordedRead &)> onRead;

    std::vector<RecordedRead> reads;     // read by the test once the run has returned
    std::atomic<std::uint64_t> bytesRequested{0};
    std::atomic<int> readsInFlight{0};
    std::atomic<int> mostReadsInFlight{0};

    disksearch::BlockSource Source()
    {
        return {bytes.size(), [this](std::uint64_t offset, std::size_t size, std::uint8_t *buffer) {
                    return Read(offset, size, buffer);
                }};
    }

private:
    disksearch::ReadOutcome Read(std::uint64_t offset, std::size_t size, std::uint8_t *buffer)
    {
        const int inFlight = ++readsInFlight;
        mostReadsInFlight = std::max(mostReadsInFlight.load(), inFlight);
        bytesRequested += size;
        reads.push_back({offset, size, buffer});
        if (onRead)
            onRead(reads.back());

        disksearch::ReadOutcome outcome;
        std::memcpy(buffer, bytes.data() + offset, size);
        for (std::uint64_t sector = offset / kSectorSize; sector * kSectorSize < offset + size; ++sector) {
            if (sector == failingSector)
                outcome.failure = kFailure;
            if (!unreadableSectors.contains(sector))
                continue;
            const std::uint64_t from = std::max(offset, sector * kSectorSize);
            const std::uint64_t to = std::min<std::uint64_t>(offset + size, (sector + 1) * kSectorSize);
            std::memset(buffer + (from - offset), 0, to - from);
            ++outcome.unreadableSectors;
        }
        --readsInFlight;
        return outcome;
    }
};

#endif
