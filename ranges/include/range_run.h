// SPDX-License-Identifier: Apache-2.0
// What export, import and compare share: how far a run got, how it is stopped, and how
// it ended, with the reason in words for the command line.
#ifndef TARVIN_RANGE_RUN_H
#define TARVIN_RANGE_RUN_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace sectorrange {

struct RangeProgress {
    std::uint64_t sectorsDone = 0;
    std::uint64_t sectorsTotal = 0;
    double bytesPerSecond = 0;
};
using ProgressCallback = std::function<void(const RangeProgress &)>;

// Progress is reported from the calling thread after a block, at most every `interval`
// and once at the end. Setting `cancel` from any thread ends the run within one block.
struct RunControl {
    const std::atomic<bool> *cancel = nullptr;
    ProgressCallback progress;
    std::chrono::milliseconds interval{250};
};

enum class RangeEnd { Done, Cancelled, Refused, Failed };

// Why a run was refused before it touched anything, or failed on the way.
enum class RangeProblem {
    None,
    NoSuchDevice,      // the machine has no such drive or disk
    DeviceUnusable,    // opening it failed: `code`
    PastEnd,           // the range runs past the end of the device
    OtherTooShort,     // --compare's other side holds fewer sectors than the range
    FileUnusable,      // opening, reading or writing the file failed: `code` is the errno
    FileNotWholeSectors,
    FileEmpty,
    FileTooLarge,      // more sectors than the device has from the first one on
    ReadFailed,        // the device failed during the run: `code`
    WriteRefused,      // the machine refused or failed the write: `code`
};

struct RangeOutcome {
    RangeEnd end = RangeEnd::Done;
    RangeProblem problem = RangeProblem::None;
    std::uint32_t code = 0;  // the machine's error code, or the errno for the file
    std::uint64_t sectorsDone = 0;
};

// The problem as a short English phrase about `device` and `file`, for one line of the
// command line ("the range runs past the end of C:").
std::string ProblemText(const RangeOutcome &outcome, const std::string &device, const std::string &file);

}  // namespace sectorrange

#endif
