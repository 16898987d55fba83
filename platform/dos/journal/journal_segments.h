// SPDX-License-Identifier: Apache-2.0
// The journal folder's segment files, as the store's writer and readers both see them:
// their names, the listing of an open folder, and reading one whole.
#ifndef TARVIN_JOURNAL_SEGMENTS_H
#define TARVIN_JOURNAL_SEGMENTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "journal_store.h"
#include "status.h"
#include "unique_fd.h"

namespace dos {

struct Segment {
    uint64_t firstNumber = 0;  // the number its first entry has, or will have
    std::string name;
    uint64_t size = 0;
};

// The name of the segment whose first entry is `firstNumber`.
std::string SegmentName(uint64_t firstNumber);

// The segments of an open folder, oldest first; a link or anything but a plain file
// under a segment's name makes the folder untrusted.
Status ListSegments(int dirFd, std::vector<Segment> *segments);

// The whole of an open segment file as it is now.
Status ReadWholeFile(int fd, std::vector<unsigned char> *bytes);

// The journal's folder, opened as journal_folder.h says; with `create` made where missing.
Status OpenPlace(const JournalPlace &place, bool create, UniqueFd *dir);

}  // namespace dos

#endif
