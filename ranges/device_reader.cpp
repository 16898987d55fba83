// SPDX-License-Identifier: Apache-2.0
#include "device_reader.h"

#include <cstdlib>
#include <new>

#include "doscalls.h"

namespace sectorrange {

DeviceReader::DeviceReader(const std::string &device, RangeOutcome *outcome)
{
    MachineReader *opened = nullptr;
    // If the open fails, reader_ stays null and Open() reports false. ERROR_INVALID_DRIVE becomes
    // NoSuchDevice; any other code becomes DeviceUnusable, and the code is kept.
    const std::uint32_t rc = MachineOpenReader(device.c_str(), &opened, &sectors_);
    if (rc != 0) {
        outcome->end = RangeEnd::Refused;
        outcome->problem = rc == ERROR_INVALID_DRIVE ? RangeProblem::NoSuchDevice : RangeProblem::DeviceUnusable;
        outcome->code = rc;
        return;
    }
    reader_.reset(opened);
}

std::uint32_t DeviceReader::Read(std::uint64_t sector, std::uint32_t count, void *buffer, std::uint32_t *unreadable,
                                 unsigned char *unreadableMap)
{
    return MachineReadSectorsMapped(reader_.get(), sector, count, buffer, unreadable, unreadableMap);
}

BlockBuffer::BlockBuffer(std::size_t bytes)
{
    constexpr std::size_t kAlignment = 4096;
    // The size is rounded up to a multiple of 4096, as aligned_alloc needs: 5000 bytes become
    // 8192. A failed allocation throws rather than leaving a null buffer.
    void *p = std::aligned_alloc(kAlignment, (bytes + kAlignment - 1) / kAlignment * kAlignment);
    if (!p)
        throw std::bad_alloc();
    data_.reset(static_cast<unsigned char *>(p));
}

void BlockBuffer::Free::operator()(unsigned char *p) const
{
    // Memory from aligned_alloc is released with free, not delete.
    std::free(p);
}

}  // namespace sectorrange
