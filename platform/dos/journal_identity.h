// Which medium a path is, beyond its name, so that a journal entry is never applied to
// another disk or another file that has taken the same path.
#ifndef TARVIN_JOURNAL_IDENTITY_H
#define TARVIN_JOURNAL_IDENTITY_H

#include <string>

namespace dos {

// For an image file its device, inode and birth time (where statx gives one); for a
// block device the disk's serial or WWN with its size, for a partition that of its
// disk with the partition's start, for a loop device its backing file's identity and
// offset; failing all of those major:minor and size. "" when the fd cannot be examined.
std::string MediumIdentity(int fd);

}  // namespace dos

#endif
