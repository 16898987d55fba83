// SPDX-License-Identifier: Apache-2.0
// The machine's tables: attached media, the drives and disks they make, the open handles.
// One mutex guards all of it; every exported call holds it throughout.
#ifndef TARVIN_MACHINE_STATE_H
#define TARVIN_MACHINE_STATE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "doscalls.h"
#include "fat_boot_sector.h"
#include "journal.h"
#include "medium.h"
#include "unique_fd.h"

namespace dos {

class WriteGuard;

// A drive letter or a disk: a run of sectors on a medium with its geometry.
struct Device {
    char name = 0;
    bool isDisk = false;
    std::shared_ptr<Medium> medium;
    uint32_t diskNumber = 0;  // 0 for a volume without a partition table
    uint64_t start = 0;       // first sector on the medium
    uint64_t sectors = 0;
    uint8_t partitionType = 0;
    uint32_t cylinders = 0, heads = 0, sectorsPerTrack = 0, hiddenSectors = 0;
    bool hasBootSector = false;
    FatBpb bootSector;
    bool floppy = false;
    std::string claimPath;  // block device to claim exclusively for writes and locks; "" if none
    uint32_t sectorSize = 0;        // the unit its disk's table counts in; 0: the medium's own
    std::string tableType;          // disks: "mbr" or "gpt"
    std::string partitionTypeName;  // drives on a GPT disk
};

// What a drive is, for choosing its letter.
struct DriveCandidate {
    Device device;           // name is filled in by AssignDriveLetters
    bool logical = false;    // in an extended partition
    bool active = false;     // primaries: the boot indicator
    int partitionNumber = 0; // table order: 1-4 primaries, 5 on logicals in chain order
    unsigned attachOrder = 0;
};

struct Handle {
    Device device;
    UniqueFd fd;           // the handle's own description of its medium
    UniqueFd claimFd;      // exclusive claim of a block device, taken by a write open or a lock
    bool claimedByOpen = false;
    bool canRead = false;
    bool canWrite = false;
    bool physical = false; // from DosPhysicalDisk: category 9 only
    bool locked = false;
    uint64_t position = 0;
    JournaledRun announcedRun;  // the track writes of the announced run; empty after the unlock
    // The announced run's range lock, write intents and claims, held from the announcement
    // until the unlock, the next announcement or the close, so no other writer comes in
    // between two of its pieces. Declared after `fd`: released before it closes.
    std::shared_ptr<WriteGuard> announcedGuard;
};

struct MachineState {
    std::mutex mutex;
    std::vector<std::shared_ptr<Medium>> media;
    std::vector<DriveCandidate> candidates;  // every drive, for handing out letters again
    std::vector<Device> drives;  // letter order
    std::vector<Device> disks;   // number order
    std::map<HFILE, Handle> handles;

    const Device *findDrive(char letter) const;
    const Device *findDisk(char digit) const;
    HFILE addHandle(Handle handle);  // 0, closing its descriptors, when the handle space (or memory) is exhausted
    void closeHandle(HFILE handle);
};

MachineState &Machine();

}  // namespace dos

#endif
