// SPDX-License-Identifier: Apache-2.0
// Turning an opened medium into disks and drives.
#ifndef TARVIN_MEDIUM_ATTACH_H
#define TARVIN_MEDIUM_ATTACH_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "machine_state.h"
#include "status.h"

namespace dos {

// What attaching cut short, left out or could not make sense of.
struct AttachNote {
    uint32_t kind = 0;  // one of the MACHINE_NOTE_ kinds
    std::shared_ptr<Medium> medium;
    int partition = 0;
    uint64_t start = 0, sectors = 0;
    std::string text;
};

// The notes of every medium attached since the last reset, guarded by the machine's
// mutex. A deque, so the texts handed out stay where they are while notes are added.
std::deque<AttachNote> &AttachNotes();

// Probes the medium (partition table, else a FAT volume, else a bare disk) and adds what
// it makes to the machine with its notes; the caller holds the machine's mutex. On
// failure nothing is added.
Status AttachMedium(MachineState &machine, const std::shared_ptr<Medium> &medium);

}  // namespace dos

#endif
