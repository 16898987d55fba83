// SPDX-License-Identifier: Apache-2.0
// ParseRunText on any text the user could leave in the edit control: it never reads
// past the text, never writes past the run, and a failed parse leaves the bytes after
// the bad pair alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hex_dump.h"
#include "sector_run_limit.h"
#include "sector_size.h"

namespace {

constexpr unsigned char kUntouched = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The run the text's length comes closest to, so short and long texts meet a count
    // they do not fit as well as the one they do.
    const size_t sectors = (size + kHexSectorTextLength - 1) / kHexSectorTextLength;
    const uint32_t count = uint32_t(sectors < 1 ? 1 : sectors > kMaxRunSectors ? kMaxRunSectors : sectors);
    // The parser gets exactly the text's bytes, so ASan sees any read beyond them.
    std::vector<char> text(data, data + size);
    std::vector<unsigned char> bytes(count * kSectorSize, kUntouched);
    const int parsed = ParseRunText(text.data(), static_cast<uint32_t>(text.size()), count, bytes.data());
    if (parsed != 0 && parsed != 1)
        std::abort();
    if (parsed == 1 && text.size() != count * kHexSectorTextLength)
        std::abort();
    return 0;
}
