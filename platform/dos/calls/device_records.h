// SPDX-License-Identifier: Apache-2.0
// The records of the device functions: device parameters (category 8 and 9, function
// 0x63); the track layout packet is read in track_layout_packet.h.
#ifndef TARVIN_DEVICE_RECORDS_H
#define TARVIN_DEVICE_RECORDS_H

#include <cstdint>

#include "doscalls.h"
#include "machine_state.h"

namespace dos {

// The layouts are in device_parameter_layout.h. Category 8:
void FillDriveParameters(const Device &drive, unsigned char record[BIOS_PARAMETER_BLOCK_SIZE]);
// Category 9:
void FillDiskParameters(const Device &disk, unsigned char record[DEVICE_PARAMETER_BLOCK_SIZE]);

}  // namespace dos

#endif
