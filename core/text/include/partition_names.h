// SPDX-License-Identifier: Apache-2.0
// What the partition table view shows for a type code and a boot indicator.
#ifndef TARVIN_CORE_PARTITION_NAMES_H
#define TARVIN_CORE_PARTITION_NAMES_H

#include <cstdint>

// At most six letters; "UNKNWN" for a code without a name.
const char *PartitionTypeName(uint8_t systemId);
// 'j' active, 'n' not active, '?' for anything else.
char BootIndicatorCharacter(uint8_t bootIndicator);

#endif
