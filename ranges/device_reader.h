// SPDX-License-Identifier: Apache-2.0
// A drive or disk read through the machine's reader, closed when it goes.
#ifndef TARVIN_DEVICE_READER_H
#define TARVIN_DEVICE_READER_H

#include <cstdint>
#include <memory>
#include <string>

#include "machine_read.h"
#include "range_run.h"

namespace sectorrange {

class DeviceReader {
public:
    // NoSuchDevice or DeviceUnusable in `outcome` when it cannot be opened.
    DeviceReader(const std::string &device, RangeOutcome *outcome);

    bool Open() const { return reader_ != nullptr; }
    std::uint64_t Sectors() const { return sectors_; }
    // 0 or the machine's code; unreadable sectors are zero-filled, counted and, with a
    // map, marked in it (machine_read.h).
    std::uint32_t Read(std::uint64_t sector, std::uint32_t count, void *buffer, std::uint32_t *unreadable,
                       unsigned char *unreadableMap = nullptr);

private:
    std::unique_ptr<MachineReader, decltype(&MachineCloseReader)> reader_{nullptr, MachineCloseReader};
    std::uint64_t sectors_ = 0;
};

// Blocks of whole sectors, aligned so the machine reads block devices straight into them.
class BlockBuffer {
public:
    explicit BlockBuffer(std::size_t bytes);
    unsigned char *data() { return data_.get(); }

private:
    struct Free {
        void operator()(unsigned char *p) const;
    };
    std::unique_ptr<unsigned char, Free> data_;
};

inline constexpr std::uint32_t kBlockSectors = 8192;  // 4 MiB, as `dd bs=4M`

}  // namespace sectorrange

#endif
