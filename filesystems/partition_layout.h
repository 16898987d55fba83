// SPDX-License-Identifier: Apache-2.0
// The partition table of a device as TSK's volume system reads it (MBR with its
// extended chain, GPT, and the others TSK knows).
#ifndef TARVIN_PARTITION_LAYOUT_H
#define TARVIN_PARTITION_LAYOUT_H

#include <tsk/libtsk.h>

#include <vector>

#include "device_file_systems.h"

namespace filesystems {

// The table's stretches sorted by their start, or the whole device as one volume
// named "" when TSK finds no table.
std::vector<Partition> ReadPartitionLayout(TSK_IMG_INFO *image, uint64_t deviceSectors);

}  // namespace filesystems

#endif
