// SPDX-License-Identifier: Apache-2.0
// Drive letters in the classic order.
#ifndef TARVIN_DRIVE_LETTERS_H
#define TARVIN_DRIVE_LETTERS_H

#include <vector>

#include "machine_state.h"
#include "status.h"

namespace dos {

// Floppy-sized volumes A: and B:; from C: each disk's first primary (its active one if
// several), then disk by disk the logical drives, then the remaining primaries, then the
// other volumes. Gives the drives in letter order, or MACHINE_ERROR_NO_DRIVE_LETTER when
// the letters run out.
Status AssignDriveLetters(std::vector<DriveCandidate> candidates, std::vector<Device> *drives);

}  // namespace dos

#endif
