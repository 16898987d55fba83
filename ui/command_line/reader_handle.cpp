// SPDX-License-Identifier: Apache-2.0
#include "reader_handle.h"

#include "device_text.h"
#include "doscalls.h"

// The handle is null whenever `failure` is nonzero, even if the machine filled in `opened`.
// ERROR_INVALID_DRIVE gets a message that points to --list, and any other failure shows its code.
// unique_ptr calls MachineCloseReader only for a non-null reader.
ReaderHandle OpenReaderOrSay(const std::string &machineName, uint64_t *sectorCount, std::FILE *err)
{
    MachineReader *opened = nullptr;
    const uint32_t failure = MachineOpenReader(machineName.c_str(), &opened, sectorCount);
    const std::string device = DeviceText(machineName[0]);
    if (failure == ERROR_INVALID_DRIVE)
        std::fprintf(err, "tarvin: the disks given make no drive or disk %s (see tarvin --list)\n", device.c_str());
    else if (failure != 0)
        std::fprintf(err, "tarvin: %s cannot be read (error %u)\n", device.c_str(), failure);
    return ReaderHandle(failure == 0 ? opened : nullptr, MachineCloseReader);
}
