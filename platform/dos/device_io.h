// Moving bytes between a handle's device and the caller's memory, all or nothing.
#ifndef TARVIN_DEVICE_IO_H
#define TARVIN_DEVICE_IO_H

#include <cstddef>
#include <cstdint>

#include "machine_state.h"

namespace dos {

// `offset` counts from the device's first byte. A range not wholly inside the device
// gives 27 and an injected fault in it gives its code, both before anything moves;
// a write is on the medium (fdatasync) before 0 is returned.
APIRET ReadDevice(const Handle &handle, uint64_t offset, void *buffer, size_t count);
APIRET WriteDevice(const Handle &handle, uint64_t offset, const void *buffer, size_t count);

}  // namespace dos

#endif
