// SPDX-License-Identifier: Apache-2.0
// libblkid probes a descriptor, and an NBD export has none: it probes instead a sparse
// memory file of the export's size holding copies of what probing reads there.
#ifndef TARVIN_NBD_PROBE_COPY_H
#define TARVIN_NBD_PROBE_COPY_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "status.h"

namespace dos {

// Reads `count` bytes at `offset` of the export.
using ExportReader = std::function<Status(uint64_t offset, void *buffer, size_t count)>;

// Fills `copy` (emptied first, then sized to `bytes`) with the first and last MiB (MBR,
// GPT header and entries, the GPT backup), every EBR of an MBR extended chain, and the
// first MiB of every partition the tables name.
Status FillProbeCopy(const ExportReader &read, uint64_t bytes, uint32_t sectorSize, int copy);

}  // namespace dos

#endif
