// SPDX-License-Identifier: Apache-2.0
// What a virtual-machine image makes qemu open besides itself: a backing (parent) file,
// a qcow2 data file, VMDK extents. qemu would open whatever they name, protocol URLs,
// json: descriptions and devices included, so an image is served only when every such
// name is a plain regular local file, down its whole backing chain, and a file it writes
// through may be written as the image itself may.
#ifndef TARVIN_QEMU_IMAGE_CHECK_H
#define TARVIN_QEMU_IMAGE_CHECK_H

#include <string>
#include <sys/stat.h>
#include <vector>

#include "status.h"

namespace dos {

// A name qemu takes as a local file: no protocol prefix ("nbd:", "http:"), no json:.
bool IsPlainLocalName(const std::string &name);

// `image` must still be the file `attached` describes (the one whose format was told),
// so that a file put in its place is not what is checked; `writing` when it is opened
// for writing. On success `files` holds every file the chain may make qemu open, the
// image first. 0, MACHINE_ERROR_UNSAFE_BACKING (a name that is no regular local file),
// MACHINE_ERROR_UNWRITABLE_PART (`writing`, and an extent or data file is another
// owner's or not writable), ERROR_SHARING_VIOLATION (`writing`, and the image or such a
// file backs a loop device that is mounted or held), MACHINE_ERROR_NO_QEMU_NBD when
// qemu-img is missing, or
// MACHINE_ERROR_NBD_REFUSED when qemu-img cannot read the image or it is another file.
Status CheckImageReferences(const std::string &image, const char *format, const struct stat &attached, bool writing,
                            std::vector<struct stat> *files);

}  // namespace dos

#endif
