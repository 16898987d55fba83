// SPDX-License-Identifier: Apache-2.0
// Both views of an arbitrary first sector: the line count is fixed, every line fits
// the 80-column window, and an entry row keeps its columns whatever the entry holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sector_size.h"
#include "view_lines.h"

namespace {

constexpr size_t kColumns = 80;
constexpr size_t kPartitionLines = 8;
constexpr size_t kBootSectorLines = 14;
constexpr size_t kFirstEntryLine = 3;
constexpr size_t kEntryLines = 4;
constexpr size_t kEntryRowLength = 75;

void CheckLines(const std::vector<ViewLine> &lines, size_t expectedCount)
{
    if (lines.size() != expectedCount)
        std::abort();
    for (const ViewLine &line : lines)
        // A line the buffer had to cut would be exactly 79 characters long.
        if (line.text.size() >= kColumns - 1 || line.x < 0 || line.depth < 0)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Exactly one sector on the heap, so a read beyond it is caught.
    std::vector<unsigned char> sector(kSectorSize, 0);
    std::memcpy(sector.data(), data, size < kSectorSize ? size : kSectorSize);

    const std::vector<ViewLine> table = ComposePartitionTableLines(sector.data());
    CheckLines(table, kPartitionLines);
    for (size_t row = kFirstEntryLine; row < kFirstEntryLine + kEntryLines; ++row)
        if (table[row].text.size() != kEntryRowLength)
            std::abort();
    CheckLines(ComposeBootSectorLines(sector.data()), kBootSectorLines);
    return 0;
}
