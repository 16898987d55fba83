// SPDX-License-Identifier: Apache-2.0
// Where a search looks and where its hit is shown: the device searched, the sector it
// starts from, and the run (and drive or disk) that shows a hit with its bytes.
#ifndef TARVIN_HIT_PLACEMENT_H
#define TARVIN_HIT_PLACEMENT_H

#include <cstdint>
#include <string>

#include "run_position.h"

// A drive or disk as a search names it.
struct SearchedDevice {
    bool isDisk = false;
    char name = '\0';          // drive letter, or the disk's character
    uint64_t sectors = 0;      // what a search may reach of it
    std::string ReaderName() const { return std::string(1, name) + ":"; }
};

// The current drive or disk, or the disk that holds the current drive.
SearchedDevice DeviceToSearch(const RunDevice &current, bool wholeDisk);
// The run's first sector counted on `searched`, which is the current device or its disk.
uint64_t RunStartOn(const SearchedDevice &searched, const RunDevice &current, uint32_t startSector);

// The session's values that show a hit, and the bytes of the run to select.
struct HitRun {
    int32_t method;
    uint32_t drive;      // as the session counts it for that method
    uint32_t start;
    uint32_t firstByte;  // in the run
    uint32_t endByte;    // after the last selected byte, at most the run's end
};

// `hit` is a byte of `searched`; the run keeps `count` sectors and, near the device's
// end, is moved back to end on its last sector. A hit inside the current drive is shown
// on it; any other on the device searched (a disk through method 3; a drive keeps the
// current method if it is a drive's, else reads bytes).
HitRun PlaceHit(const SearchedDevice &searched, const RunDevice &current, int32_t method, uint64_t hit,
                uint64_t length, uint32_t count);

// Makes `run` the session's run: its method, drive or disk and start; the count stays.
void MoveSessionTo(const HitRun &run);

#endif
