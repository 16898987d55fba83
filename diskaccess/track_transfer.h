// SPDX-License-Identifier: Apache-2.0
// Cutting a run of sectors into tracks and moving each with one track call.
#ifndef KELMOR_TRACK_TRANSFER_H
#define KELMOR_TRACK_TRANSFER_H

#include <cstdint>
#include "device_geometry.h"
#include "doscalls.h"

namespace kelmor {

// Whether a run can be moved at all; checked before the device is locked, so a refused
// run moves nothing. 87 for a geometry without heads or sectors, 27 for a run that goes
// past the end of the device (which would leave a read's tail stale and a write partial)
// or past the last cylinder a track call can name.
APIRET CheckTrackRun(const DiskGeometry &geometry, uint32_t totalSectors, uint32_t startRba,
                     uint32_t count);

// One track call per track the run touches, straight between the device and the
// caller's buffer; stops at the first failing call and returns its code. The run must
// have passed CheckTrackRun. 8 when the parameter packet cannot be allocated.
APIRET TransferTracks(HFILE handle, ULONG category, ULONG function, uint32_t startRba,
                      uint32_t count, const DiskGeometry &geometry, unsigned char *buffer);

}  // namespace kelmor

#endif
