// SPDX-License-Identifier: Apache-2.0
#include "find_progress.h"

#include <unistd.h>

// Whether standard error is a terminal is asked once; on a file or pipe Show draws nothing.
FindProgress::FindProgress(std::FILE *err) : err_(err), terminal_(isatty(fileno(err)) == 1) {}

void FindProgress::Show(uint64_t sector, uint64_t sectorCount, double bytesPerSecond)
{
    if (!terminal_)
        return;
    // "\r" returns to the start of the line and "\033[K" erases what an older, longer text left.
    std::fprintf(err_, "\rsector %llu of %llu, %.1f MB/s\033[K", static_cast<unsigned long long>(sector),
                 static_cast<unsigned long long>(sectorCount), bytesPerSecond / 1e6);
    std::fflush(err_);
    shown_ = true;
}

void FindProgress::Clear()
{
    // Writes nothing unless Show drew since, so a file or pipe gets no escape codes.
    if (!shown_)
        return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    shown_ = false;
}
