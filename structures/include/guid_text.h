// SPDX-License-Identifier: Apache-2.0
// A GUID as 16 bytes on disk and as text: the first three groups are little-endian.
#ifndef TARVIN_GUID_TEXT_H
#define TARVIN_GUID_TEXT_H

#include <string>

namespace structures {

// "C12A7328-F81F-11D2-BA4B-00A0C93EC93B": upper case, 36 characters.
std::string GuidText(const unsigned char *bytes);

}  // namespace structures

#endif
