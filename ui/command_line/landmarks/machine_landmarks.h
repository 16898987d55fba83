// SPDX-License-Identifier: Apache-2.0
// The landmarks of every disk and drive the machine has, each on the device a user
// reads it from: a drive's own structures on the drive ("C:", sectors from its start),
// the tables of a disk and the volumes that make no drive on the disk ("1:").
#ifndef TARVIN_MACHINE_LANDMARKS_H
#define TARVIN_MACHINE_LANDMARKS_H

#include <cstdint>
#include <string>
#include <vector>

struct DeviceLandmark {
    std::string name;    // German, ASCII: "FAT 2", "EBR 1", "Superblock (Partition 4)"
    std::string device;  // "C:" or "1:", as --list names it
    uint64_t sector;     // 512-byte sectors from the device's start
};

// Disk by disk in number order: its tables, then each partition's volume (on its drive
// where it makes one); then the drives that lie on no disk's table. A device that cannot
// be read adds nothing; `unreadable` (may be null) counts them.
std::vector<DeviceLandmark> MachineLandmarks(unsigned *unreadable);

#endif
