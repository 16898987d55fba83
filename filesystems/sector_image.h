// SPDX-License-Identifier: Apache-2.0
// A medium of 512-byte sectors as an image The Sleuth Kit reads through, so that whatever
// the machine can read (image files, qcow2 through NBD, block devices) TSK reads too.
#ifndef TARVIN_SECTOR_IMAGE_H
#define TARVIN_SECTOR_IMAGE_H

#include <tsk/libtsk.h>

#include <cstdint>
#include <memory>

#include "sector_source.h"

namespace filesystems {

struct ImageCloser {
    void operator()(TSK_IMG_INFO *image) const { tsk_img_close(image); }
};
using ImageHandle = std::unique_ptr<TSK_IMG_INFO, ImageCloser>;

// Null when TSK refuses (a medium of no sectors). The source must outlive the image.
ImageHandle OpenSectorImage(const SectorSource &source);

}  // namespace filesystems

#endif
