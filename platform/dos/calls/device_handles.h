// SPDX-License-Identifier: Apache-2.0
// Descriptions of a device's medium for one handle, and the exclusive claim of block devices.
#ifndef TARVIN_DEVICE_HANDLES_H
#define TARVIN_DEVICE_HANDLES_H

#include "machine_state.h"

namespace dos {

// Opens the device's medium afresh (its own open file description), for reading and
// writing unless the medium is read-only.
Status ReopenMedium(const Device &device, UniqueFd *fd);

// Claims the device's block device exclusively (O_EXCL) for `handle` unless it already
// holds the claim or there is nothing to claim; 32 when the kernel says it is busy.
Status ClaimExclusively(Handle &handle);
void ReleaseClaim(Handle &handle);

}  // namespace dos

#endif
