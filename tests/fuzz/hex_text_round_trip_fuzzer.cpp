// SPDX-License-Identifier: Apache-2.0
// Any run of sector bytes, formatted as the hex dump and parsed back, gives the same
// bytes: saving an unedited dump writes what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hex_dump.h"
#include "sector_run_limit.h"
#include "sector_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Whole sectors, zero-filled after the input, one to sixteen of them.
    const size_t sectors = size == 0 ? 1 : (size + kSectorSize - 1) / kSectorSize;
    const uint32_t count = static_cast<uint32_t>(sectors > kMaxRunSectors ? kMaxRunSectors : sectors);
    std::vector<unsigned char> bytes(count * kSectorSize, 0);
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());

    std::vector<char> text(count * kHexSectorTextLength);
    FormatRunText(bytes.data(), count, text.data());
    std::vector<unsigned char> parsed(bytes.size(), 0);
    if (ParseRunText(text.data(), static_cast<uint32_t>(text.size()), count, parsed.data()) != 1)
        std::abort();
    if (parsed != bytes)
        std::abort();
    return 0;
}
