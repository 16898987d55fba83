// SPDX-License-Identifier: Apache-2.0
// Names of the common GPT partition type GUIDs.
#ifndef TARVIN_GPT_TYPE_NAMES_H
#define TARVIN_GPT_TYPE_NAMES_H

namespace structures {

// The type's name (ASCII, at most 28 characters) for the 16 bytes of a type GUID as
// stored; null for a type not in the table.
const char *GptTypeName(const unsigned char *typeGuid);

}  // namespace structures

#endif
