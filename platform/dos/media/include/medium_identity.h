// SPDX-License-Identifier: Apache-2.0
// Which medium a path is, beyond its name, so that a journal entry is never applied to
// another disk or another file that has taken the same path.
#ifndef TARVIN_MEDIUM_IDENTITY_H
#define TARVIN_MEDIUM_IDENTITY_H

#include <cstdint>
#include <string>

#include "sector_size.h"

namespace dos {

// For an image file its device, inode and birth time (where statx gives one); for a
// block device the disk's serial or WWN with its size, for a partition that of its
// disk with the partition's start, for a loop device its backing file's identity and
// offset; failing all of those major:minor and size. "" when the fd cannot be examined.
std::string MediumIdentity(int fd);

// An NBD export has no inode or serial: it is what its server tells of it (the URI, its
// size and the export's name), and a fingerprint of its sector 0 when attached, which
// tells apart two exports a server offered under the same name.
std::string NbdExportIdentity(const std::string &uri, uint64_t size, const std::string &exportName,
                              const unsigned char (&sector0)[kSectorSize]);

// The fingerprint an identity ends in, "" for one without; and the identity without it.
std::string IdentityFingerprint(const std::string &identity);
std::string IdentityWithoutFingerprint(const std::string &identity);

// The fingerprint of a sector 0 whose CRC-32C is `sum`.
std::string SectorFingerprint(uint32_t sum);

}  // namespace dos

#endif
