// SPDX-License-Identifier: Apache-2.0
#include "index_progress.h"

#include <unistd.h>

// Decided once at construction. When standard error is not a terminal, Show writes nothing, and
// Clear then has nothing to erase.
IndexProgress::IndexProgress(std::FILE *err) : err_(err), terminal_(isatty(fileno(err)) == 1) {}

void IndexProgress::Show(const filesystems::BuildProgress &reached)
{
    if (!terminal_)
        return;
    // The carriage return and ESC [K redraw the same line, so a shorter count leaves no stale
    // digits.
    std::fprintf(err_, "\rreading the file system: %llu of %llu\033[K", static_cast<unsigned long long>(reached.done),
                 static_cast<unsigned long long>(reached.total));
    std::fflush(err_);
    // Clear, also run by the destructor, erases only a line that was actually drawn.
    shown_ = true;
}

void IndexProgress::Clear()
{
    if (!shown_)
        return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    shown_ = false;
}

filesystems::ProgressCallback IndexProgress::Callback()
{
    return [this](const filesystems::BuildProgress &reached) { Show(reached); };
}
