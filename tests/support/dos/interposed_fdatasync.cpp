// SPDX-License-Identifier: Apache-2.0
// The crash between a journal entry and its write: the journal's last step for an entry
// is the fdatasync of its segment file, so once that returns the entry is durable and
// the write has not gone out yet. Armed by MachineTestExitAfterJournal. Repairing a torn
// segment also ends in its fdatasync; the crash tests start from an intact journal.
#include <climits>
#include <string>
#include <unistd.h>

#include "hook_state.h"
#include "next_definition.h"

namespace {

// Segment files are named "segment-<number>.tvj"; the journal's lock file and the media
// are synced too, and must not end the process.
bool IsJournalSegment(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    const std::string path(target, size_t(length));
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.rfind("segment-", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tvj") == 0;
}

}  // namespace

DOSTESTING_INTERPOSED int fdatasync(int fd)
{
    static auto *real = dostesting::NextDefinition<int(int)>("fdatasync");
    const int rc = real(fd);
    if (rc == 0 && dostesting::Hooks().exitAfterJournal && IsJournalSegment(fd))
        ::_exit(kMachineTestJournalExitStatus);
    return rc;
}
