// SPDX-License-Identifier: Apache-2.0
// The reader thread of a search run: reads the plan's spans one after another into the
// queue's free buffers until the plan is done, the source fails, the run is cancelled or
// the queue is closed. Destroying it closes the queue and joins the thread, so no run
// returns with its reader still going.
#ifndef TARVIN_BLOCK_READER_H
#define TARVIN_BLOCK_READER_H

#include "block_queue.h"
#include "read_plan.h"
#include "block_source.h"

#include <atomic>
#include <thread>

namespace disksearch {

class BlockReader {
public:
    BlockReader(const BlockSource &source, ReadPlan plan, BlockQueue &queue,
                const std::atomic<bool> &cancel);
    ~BlockReader();

    BlockReader(const BlockReader &) = delete;
    BlockReader &operator=(const BlockReader &) = delete;

private:
    void ReadAll();

    const BlockSource &source_;
    ReadPlan plan_;
    BlockQueue &queue_;
    const std::atomic<bool> &cancel_;
    std::thread thread_;  // last: starts once the members it uses are there
};

}  // namespace disksearch

#endif
