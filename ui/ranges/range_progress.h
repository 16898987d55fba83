// SPDX-License-Identifier: Apache-2.0
// A range's run (export, import, compare) under the progress window.
#ifndef TARVIN_RANGE_PROGRESS_H
#define TARVIN_RANGE_PROGRESS_H

#include <functional>

#include "range_form.h"
#include "range_messages.h"
#include "range_run.h"

using RangeWork = std::function<void(const sectorrange::RunControl &control)>;

// Runs `work` on the progress window's worker thread, titled by `title`, its progress
// shown as sectors of the form's device from its first sector on.
void RunRangeWithProgress(RangeMessage title, const RangeForm &form, const RangeWork &work);

#endif
