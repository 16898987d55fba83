// Which virtual-machine image format a file holds, told by its content alone: the name
// a user gave it says nothing, and a raw image is what is left.
#ifndef TARVIN_IMAGE_FORMAT_H
#define TARVIN_IMAGE_FORMAT_H

namespace dos {

struct ImageFormat {
    const char *qemuName;  // for `qemu-nbd --format=`; "raw" for a plain image
    const char *kind;      // as `--list` names the medium
};

// The format of the file behind `fd`, or the raw format when it carries no magic we
// know; a file too short for a magic is raw. Reads only, at fixed offsets.
const ImageFormat &SniffImageFormat(int fd);

bool IsRaw(const ImageFormat &format);

}  // namespace dos

#endif
