// SPDX-License-Identifier: Apache-2.0
// Which virtual-machine image format a file holds, told by its content (and, for a VMDK
// descriptor, which is plain text a raw disk may hold too, by its name), or named by the
// user; a raw image is what is left.
#ifndef TARVIN_IMAGE_FORMAT_H
#define TARVIN_IMAGE_FORMAT_H

#include <string>

namespace dos {

struct ImageFormat {
    const char *qemuName;  // for `qemu-nbd --format=`; "raw" for a plain image
    const char *kind;      // as `--list` names the medium
};

// Whether the text of a VMDK descriptor at the start of a file makes it one.
enum class DescriptorText { Counts, Ignored };

// The format of the file behind `fd`, or the raw format when it carries no magic we
// know; a file too short for a magic is raw. Reads only, at fixed offsets.
const ImageFormat &SniffImageFormat(int fd, DescriptorText descriptor);

// A descriptor is taken from a file whose name says it is one: it ends in ".vmdk".
DescriptorText DescriptorTextFor(const std::string &path);

// The format qemu calls `qemuName` ("raw", "qcow2", "vmdk", "vdi", "vpc", "vhdx"); null
// for any other.
const ImageFormat *ImageFormatNamed(const std::string &qemuName);

bool IsRaw(const ImageFormat &format);

}  // namespace dos

#endif
