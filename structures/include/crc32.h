// SPDX-License-Identifier: Apache-2.0
// The CRC-32 of GPT headers and entry arrays (IEEE polynomial, reflected).
#ifndef TARVIN_CRC32_H
#define TARVIN_CRC32_H

#include <cstddef>
#include <cstdint>

namespace structures {

uint32_t Crc32(const unsigned char *data, size_t size, uint32_t crc = 0);

}  // namespace structures

#endif
