// SPDX-License-Identifier: Apache-2.0
// Opening a path as a medium of the right kind.
#ifndef TARVIN_MEDIUM_OPEN_H
#define TARVIN_MEDIUM_OPEN_H

#include <memory>
#include <string>

#include "doscalls.h"
#include "image_format.h"
#include "medium.h"
#include "status.h"

namespace dos {

enum class MediumAccess {
    ReadOnly,         // read only, whatever the user may do
    WriteIfAllowed,   // read and write where the user may, else read only
    ReadWrite,        // read and write, or fail
};

struct MediumRequest {
    MediumAccess access = MediumAccess::WriteIfAllowed;
    uint32_t sectorSize = 0;  // the unit an image's partition tables count in; 0 for 512
    const ImageFormat *format = nullptr;  // an image file's format as the user said it; null: found
};

// Only regular files and block devices are opened at all: a FIFO would block the open
// until a writer comes, a terminal or another character device acts on being opened.
// Anything else fails with MACHINE_ERROR_NOT_A_MEDIUM.
Status OpenMedium(const std::string &path, const MediumRequest &request, std::shared_ptr<Medium> *medium);

}  // namespace dos

#endif
