// What a virtual-machine image makes qemu open besides itself: a backing (parent) file,
// a qcow2 data file, VMDK extents. qemu would open whatever they name, protocol URLs and
// json: specifications included, so an image is served only when every such name is a
// plain local file, down its whole backing chain.
#ifndef TARVIN_QEMU_IMAGE_CHECK_H
#define TARVIN_QEMU_IMAGE_CHECK_H

#include <string>

#include "os2def.h"

namespace dos {

// A name qemu takes as a local file: no protocol prefix ("nbd:", "http:"), no json:.
bool IsPlainLocalName(const std::string &name);

// 0, MACHINE_ERROR_UNSAFE_BACKING, MACHINE_ERROR_NO_QEMU_NBD when qemu-img is missing,
// or MACHINE_ERROR_NBD_REFUSED when qemu-img cannot read the image.
APIRET CheckImageReferences(const std::string &image, const char *format);

}  // namespace dos

#endif
