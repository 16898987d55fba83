// SPDX-License-Identifier: Apache-2.0
// Building a volume's index from TSK's open file system: one walk of the directory
// tree (deleted entries too), each file's runs and record, the areas and the
// unallocated blocks.
#ifndef TARVIN_INDEX_BUILDER_H
#define TARVIN_INDEX_BUILDER_H

#include <tsk/libtsk.h>

#include <atomic>
#include <optional>

#include "device_file_systems.h"
#include "volume_index.h"

namespace filesystems {

// Null when cancelled. `volumeSectors` bounds how many entries a hostile directory tree
// can add: no entry takes less than 32 bytes of the volume.
std::optional<VolumeIndex> BuildVolumeIndex(TSK_FS_INFO *fs, uint64_t volumeSectors,
                                            const ProgressCallback &progress, const std::atomic<bool> &cancel);

}  // namespace filesystems

#endif
