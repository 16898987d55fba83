// SPDX-License-Identifier: Apache-2.0
// Long work (a search, later index building, export, compare) on a worker thread under
// the modal progress window, dialog 700. The window thread keeps running messages and
// never waits on the disk: progress and the end reach it as posted messages.
#ifndef TARVIN_PROGRESS_WINDOW_H
#define TARVIN_PROGRESS_WINDOW_H

#include <atomic>
#include <functional>

#include "progress_text.h"

// What the work sees of the window, from the worker thread.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // The latest state; the window shows the newest one when it gets to it.
    virtual void Report(const ProgressState &state) = 0;
    // Set when the user pressed Cancel: the work ends at its next chance.
    virtual const std::atomic<bool> &CancelRequested() const = 0;
};

using ProgressWork = std::function<void(ProgressReporter &reporter)>;

// Runs `work` on a worker thread while dialog 700, titled `title` (code page 437), shows
// `initial` and then what the work reports; returns when the work has ended. Cancel
// keeps the window until the work has stopped, then closes it.
void RunWithProgress(const char *title, const ProgressState &initial, const ProgressWork &work);

#endif
