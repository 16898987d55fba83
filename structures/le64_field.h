// SPDX-License-Identifier: Apache-2.0
// The 64-bit little-endian fields of GPT, exFAT and NTFS records.
#ifndef TARVIN_LE64_FIELD_H
#define TARVIN_LE64_FIELD_H

#include <cstdint>

#include "little_endian_fields.h"

namespace structures {

inline uint64_t ReadLe64(const unsigned char *p)
{
    return uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32;
}

}  // namespace structures

#endif
