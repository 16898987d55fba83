// SPDX-License-Identifier: Apache-2.0
#include "rescue_map.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "sector_size.h"

namespace sectorrange {

// Works in device bytes. Example: first 8 and 4 sectors give start_ 4096 and end_ 6144, and
// reached_ starts at start_.
RescueMap::RescueMap(std::uint64_t first, std::uint64_t sectors)
    : start_(first * kSectorSize), end_((first + sectors) * kSectorSize), reached_(start_)
{
}

void RescueMap::Append(std::uint64_t bytes, char status)
{
    if (bytes == 0)
        return;
    // Adding two runs of the same status makes one block. Example: Add(3, true) then Add(2, true)
    // leave a single '+' block of 2560 bytes.
    if (!blocks_.empty() && blocks_.back().status == status)
        blocks_.back().size += bytes;
    else
        blocks_.push_back({reached_, bytes, status});
    // reached_ only grows, so the blocks lie end to end from start_ with no gaps.
    reached_ += bytes;
}

void RescueMap::Add(std::uint64_t count, bool read)
{
    Append(count * kSectorSize, read ? '+' : '-');
}

int RescueMap::Write(const std::string &path) const
{
    // The 'e' in the mode is glibc's close-on-exec flag; 'w' truncates an old map.
    std::FILE *out = std::fopen(path.c_str(), "we");
    if (!out)
        return errno;
    // ddrescue's "current position" is where it would go on: the end of what was tried.
    const bool finished = reached_ == end_;
    std::fprintf(out, "# Mapfile. Created by tarvin --export\n");
    std::fprintf(out, "# current_pos  current_status  current_pass\n");
    std::fprintf(out, "0x%08" PRIX64 "     %c               1\n", finished ? start_ : reached_, finished ? '+' : '?');
    std::fprintf(out, "#      pos        size  status\n");
    for (const Block &b : blocks_)
        std::fprintf(out, "0x%08" PRIX64 "  0x%08" PRIX64 "  %c\n", b.pos, b.size, b.status);
    // The part never reached is listed as one '?' block from reached_ to end_.
    if (!finished)
        std::fprintf(out, "0x%08" PRIX64 "  0x%08" PRIX64 "  ?\n", reached_, end_ - reached_);
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    const int error = written ? 0 : errno;
    // The first error is the one returned: a flush error wins over a close error, and a close
    // failure is reported only if the flush succeeded.
    return std::fclose(out) != 0 && error == 0 ? errno : error;
}

}  // namespace sectorrange
