// SPDX-License-Identifier: Apache-2.0
// The records of the device functions: device parameters (category 8 and 9, function
// 0x63) and the track layout packet (functions 0x64 and 0x44).
#ifndef TARVIN_DEVICE_RECORDS_H
#define TARVIN_DEVICE_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "doscalls.h"
#include "machine_state.h"

namespace dos {

// The layouts are in device_parameter_layout.h. Category 8:
void FillDriveParameters(const Device &drive, unsigned char record[BIOS_PARAMETER_BLOCK_SIZE]);
// Category 9:
void FillDiskParameters(const Device &disk, unsigned char record[DEVICE_PARAMETER_BLOCK_SIZE]);

struct TrackRequest {
    uint32_t head = 0, cylinder = 0;
    uint32_t firstSector = 0;  // sector number (from 1) of the first one moved
    uint32_t count = 0;
};

// Reads the header and the table entries the call uses; 87 when the packet is too short
// for them or they are not consecutive 512-byte sectors.
Status DecodeTrackLayout(const unsigned char *packet, size_t length, TrackRequest *request);

}  // namespace dos

#endif
