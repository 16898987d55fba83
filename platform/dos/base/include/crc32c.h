// SPDX-License-Identifier: Apache-2.0
// CRC-32C (Castagnoli), the checksum of journal records and of sector-0 fingerprints.
#ifndef TARVIN_CRC32C_H
#define TARVIN_CRC32C_H

#include <cstddef>
#include <cstdint>

namespace dos {

uint32_t Crc32c(const void *data, size_t count);

}  // namespace dos

#endif
