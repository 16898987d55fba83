// SPDX-License-Identifier: Apache-2.0
#include "progress_line.h"

#include <unistd.h>

// Whether err is a terminal is decided once here; when it is not, Show returns at once, shown_
// stays false, and Clear also does nothing.
ProgressLine::ProgressLine(std::FILE *err) : err_(err), terminal_(isatty(fileno(err)) == 1) {}

void ProgressLine::Show(const std::string &text)
{
    if (!terminal_)
        return;
    // \r goes back to the first column and ESC [K erases the rest of the line, so a shorter text
    // leaves no tail from the longer one before it.
    std::fprintf(err_, "\r%s\033[K", text.c_str());
    std::fflush(err_);
    shown_ = true;
}

void ProgressLine::ShowSectors(uint64_t sector, uint64_t sectorCount, double bytesPerSecond)
{
    char text[96];
    std::snprintf(text, sizeof text, "sector %llu of %llu, %.1f MB/s", static_cast<unsigned long long>(sector),
                  static_cast<unsigned long long>(sectorCount), bytesPerSecond / 1e6);
    Show(text);
}

void ProgressLine::Clear()
{
    if (!shown_)
        return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    shown_ = false;
}
