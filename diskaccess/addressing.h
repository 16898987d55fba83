// SPDX-License-Identifier: Apache-2.0
// RBA <-> CHS with a device's geometry. Unsigned 32-bit arithmetic that wraps; no
// range is enforced, so an address off the device converts like any other.
#ifndef KELMOR_ADDRESSING_H
#define KELMOR_ADDRESSING_H

#include <cstdint>
#include "device_geometry.h"
#include "exports.h"

namespace kelmor {

// The geometry must be usable (CheckGeometryUsable): this divides by both values.
ChsAddress RBAToCHS(uint32_t rba, const DiskGeometry &geometry);
uint32_t CHSToRBA(const ChsAddress &chs, const DiskGeometry &geometry);

}  // namespace kelmor

#endif
