// SPDX-License-Identifier: Apache-2.0
// The names `tarvin --list` gives the common GPT partition types.
#ifndef TARVIN_PARTITION_TYPE_NAMES_H
#define TARVIN_PARTITION_TYPE_NAMES_H

#include <string>

namespace dos {

// The type's name for a type GUID as libblkid spells it (lower or upper case); the GUID
// itself for a type not in the table.
std::string GptPartitionTypeName(const std::string &typeGuid);

}  // namespace dos

#endif
