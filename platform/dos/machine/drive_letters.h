// SPDX-License-Identifier: Apache-2.0
// Drive letters in the classic order.
#ifndef TARVIN_DRIVE_LETTERS_H
#define TARVIN_DRIVE_LETTERS_H

#include <vector>

#include "machine_state.h"

namespace dos {

// Floppy-sized volumes A: and B:; from C: each disk's first primary (its active one if
// several), then disk by disk the logical drives, then the remaining primaries, then the
// other volumes. Returns the drives in letter order, or false when the letters run out.
bool AssignDriveLetters(std::vector<DriveCandidate> candidates, std::vector<Device> *drives);

}  // namespace dos

#endif
