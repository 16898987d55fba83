// Turning an opened medium into disks and drives.
#ifndef TARVIN_MEDIUM_ATTACH_H
#define TARVIN_MEDIUM_ATTACH_H

#include <memory>
#include <sys/types.h>

#include "block_device.h"
#include "machine_state.h"

namespace dos {

// Probes the medium (partition table, else a FAT volume) and adds what it makes to the
// machine; the caller holds the machine's mutex. `block` is null for files and memory
// disks. On failure nothing is added and the code is returned.
APIRET AttachMedium(MachineState &machine, const std::shared_ptr<Medium> &medium, const BlockDeviceInfo *block,
                    dev_t blockDevice);

}  // namespace dos

#endif
