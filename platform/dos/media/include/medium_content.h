// SPDX-License-Identifier: Apache-2.0
// What a medium seems to hold when it makes no drive: libblkid's word for it, for the
// note that says it was attached as a bare disk.
#ifndef TARVIN_MEDIUM_CONTENT_H
#define TARVIN_MEDIUM_CONTENT_H

#include <cstdint>
#include <string>

namespace dos {

struct MediumContent {
    // The file systems, volumes and partition tables libblkid finds ("ext4 file system",
    // "ISO 9660", "sun partition table"), joined by " and "; "" when it finds none.
    std::string names;
    bool volume = false;  // a file system or other volume among them
};

// What libblkid finds from the start of the descriptor. MBRs and GPTs are left out of the
// names: one found here is empty, or a volume's boot sector read as one. `unit` is the
// medium's logical sector size.
MediumContent DescribeMediumContent(int fd, uint32_t unit);

}  // namespace dos

#endif
