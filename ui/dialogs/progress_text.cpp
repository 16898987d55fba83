// SPDX-License-Identifier: Apache-2.0
#include "progress_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shown_text.h"

namespace {

constexpr int kBarCells = 40;
constexpr char kDoneCell = '\xDB';  // full block
constexpr char kLeftCell = '\xB0';  // light shade

}  // namespace

std::string ProgressBarText(uint64_t done, uint64_t total)
{
    // done is capped at total, and a total of 0 shows an empty bar instead of dividing by zero.
    const double share = total == 0 ? 0.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    // Truncated, so a cell fills only when its whole share is done. For 199 of 200, 0.995 * 40 =
    // 39.8 gives 39 cells, and 0.995 * 100 gives 99 %.
    const int cells = static_cast<int>(share * kBarCells);
    std::string text(static_cast<size_t>(cells), kDoneCell);
    text.append(static_cast<size_t>(kBarCells - cells), kLeftCell);
    return text + "  " + std::to_string(static_cast<int>(share * 100)) + " %";
}

std::string SectorReachedText(uint64_t sector, uint64_t count)
{
    char text[64];
    std::snprintf(text, sizeof text, ShownText("Sektor %llu von %llu"), static_cast<unsigned long long>(sector),
                  static_cast<unsigned long long>(count));
    return text;
}

std::string SpeedText(double bytesPerSecond)
{
    // Written as a negation so that NaN, which fails every comparison, also counts as no
    // measurement.
    if (!(bytesPerSecond > 0))
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / 1e6);
    std::string speed = text;
    // German writes a decimal comma.
    if (const size_t point = speed.find('.'); point != std::string::npos && ShownLanguage() == TextLanguage::German)
        speed[point] = ',';
    return speed;
}

std::string TimeLeftText(uint64_t bytesLeft, double bytesPerSecond)
{
    if (!(bytesPerSecond > 0))
        return ShownText("Restzeit unbekannt");
    // Rounded up, so 0.2 s left shows 0:01 instead of 0:00.
    const double seconds = std::ceil(static_cast<double>(bytesLeft) / bytesPerSecond);
    // A stalled medium would give absurd numbers: the line stops at 99 hours.
    const uint64_t whole = static_cast<uint64_t>(std::min(seconds, 99.0 * 3600 + 59 * 60 + 59));
    char text[40];
    // For 3723 s: 3723 / 3600 = 1, 3723 / 60 % 60 = 2 and 3723 % 60 = 3, giving 1:02:03.
    if (whole >= 3600)
        std::snprintf(text, sizeof text, ShownText("Restzeit %u:%02u:%02u"), unsigned(whole / 3600), unsigned(whole / 60 % 60),
                      unsigned(whole % 60));
    else
        std::snprintf(text, sizeof text, ShownText("Restzeit %u:%02u"), unsigned(whole / 60), unsigned(whole % 60));
    return text;
}
