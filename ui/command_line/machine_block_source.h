// SPDX-License-Identifier: Apache-2.0
// A drive or disk of the machine as a search's source of bytes.
#ifndef TARVIN_MACHINE_BLOCK_SOURCE_H
#define TARVIN_MACHINE_BLOCK_SOURCE_H

#include <cstdint>

#include "machine_read.h"
#include "search_run.h"

// Reads through `reader`, which must outlive the source; unreadable sectors come back
// zero-filled and counted.
disksearch::BlockSource MachineBlockSource(MachineReader *reader, uint64_t sectorCount);

#endif
