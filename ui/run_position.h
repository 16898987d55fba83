// SPDX-License-Identifier: Apache-2.0
// Where the session's run lies: on its drive or disk, and for a drive on its disk; and
// where the run before or after it starts.
#ifndef TARVIN_RUN_POSITION_H
#define TARVIN_RUN_POSITION_H

#include <cstdint>
#include <string>

// Session sector numbers are 32 bits wide: nothing past them can be reached.
inline constexpr uint64_t kReachableSectors = uint64_t{UINT32_MAX} + 1;

// The drive or disk a run is read from, as the machine knows it.
struct RunDevice {
    bool isDisk;
    char name;              // drive letter, or the disk's digit
    bool known;             // false when the machine has no such device: size and disk unknown
    uint64_t sectorCount;
    uint32_t disk;          // the disk, or a drive's disk: 0 for a volume without a table or an unknown drive
    uint64_t startOnDisk;   // a drive's first sector on its disk
};

// drive and method as in the session (drive letter index for methods 1 and 2, disk
// number for 3).
RunDevice FindRunDevice(uint32_t drive, int32_t method);

// The start of the run after [start, start + count): false at the device's end. A run
// that would pass the end is moved back so that it ends on the last sector.
bool NextRunStart(const RunDevice &device, uint32_t start, uint32_t count, uint32_t *next);
// The start of the run before: false when start is 0, else max(0, start - count).
bool PreviousRunStart(uint32_t start, uint32_t count, uint32_t *previous);

// "C:  63-78   Datenträger 1: 126-141", "Datenträger 1: 126-141"; code page 437.
std::string PositionText(const RunDevice &device, uint32_t start, uint32_t count);

#endif
