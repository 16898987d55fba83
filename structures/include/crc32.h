// SPDX-License-Identifier: Apache-2.0
// The CRC-32 of GPT headers and entry arrays, the one the disk services check with too.
#ifndef TARVIN_CRC32_H
#define TARVIN_CRC32_H

#include "crc32_ieee.h"

namespace structures {

using ::Crc32;

}  // namespace structures

#endif
