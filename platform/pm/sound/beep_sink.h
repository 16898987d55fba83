// SPDX-License-Identifier: Apache-2.0
// Where DosBeep's tone goes. The layer plays it; a test driver that must hear beeps
// without a sound device puts its own sink in place.
#ifndef TARVIN_PM_BEEP_SINK_H
#define TARVIN_PM_BEEP_SINK_H

#include "pmwin.h"

namespace pmwin {

using BeepSink = void (*)(ULONG frequency, ULONG duration);

// nullptr puts the real tone back.
void SetBeepSink(BeepSink sink);

}  // namespace pmwin

#endif
