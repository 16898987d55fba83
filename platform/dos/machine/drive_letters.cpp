// SPDX-License-Identifier: Apache-2.0
#include "drive_letters.h"

#include <algorithm>
#include <tuple>

#include "doscalls.h"
#include "machine_errors.h"

namespace dos {

namespace {

// Position of a candidate in the order letters are handed out from C: on.
struct Rank {
    int group;  // 0 first primary, 1 logical, 2 other primary, 3 volume without a table
    unsigned disk;
    int number;
    unsigned attach;
    // std::tie compares field by field, so the group decides first, then the disk, then the
    // partition number, then the attach order. Every disk's boot primary (group 0) therefore comes
    // before any logical drive (group 1) on any disk.
    auto key() const { return std::tie(group, disk, number, attach); }
};

}  // namespace

// Takes the candidates by value so it can re-sort them without touching the caller's list.
// Floppies and hard-disk drives are ranked separately and joined only at the end, and `*drives` is
// replaced only on success.
Status AssignDriveLetters(std::vector<DriveCandidate> candidates, std::vector<Device> *drives)
{
    std::vector<Device> floppies;
    std::vector<std::pair<Rank, Device>> hard;

    // Sorting by attach order first lets the first two floppy-sized volumes attached take A: and
    // B:. Attach order is also the last key among volumes without a table.
    std::sort(candidates.begin(), candidates.end(),
              [](const DriveCandidate &a, const DriveCandidate &b) { return a.attachOrder < b.attachOrder; });
    for (const DriveCandidate &c : candidates) {
        const Device &d = c.device;
        if (d.diskNumber == 0) {
            // A third floppy-sized volume, or a volume without a table that is not floppy-sized,
            // goes to group 3, after every partitioned drive.
            if (d.floppy && floppies.size() < 2)
                floppies.push_back(d);
            else
                hard.push_back({{3, 0, 0, c.attachOrder}, d});
            continue;
        }
        if (c.logical) {
            hard.push_back({{1, d.diskNumber, c.partitionNumber, 0}, d});
            continue;
        }
        // The disk's boot primary: its active one, else its first in table order.
        const DriveCandidate *first = nullptr;
        // The scan looks only at primaries on the same disk, including `c` itself. For example,
        // with primaries 1 (inactive) and 3 (active), partition 3 becomes the disk's group-0 drive
        // and partition 1 falls to group 2.
        for (const DriveCandidate &o : candidates) {
            if (o.device.diskNumber != d.diskNumber || o.logical)
                continue;
            const bool better = !first || (o.active && !first->active)
                                || (o.active == first->active && o.partitionNumber < first->partitionNumber);
            if (better)
                first = &o;
        }
        hard.push_back({{first == &c ? 0 : 2, d.diskNumber, c.partitionNumber, 0}, d});
    }
    std::sort(hard.begin(), hard.end(), [](const auto &a, const auto &b) { return a.first.key() < b.first.key(); });
    // C: to Z: is 24 letters; on overflow nothing is assigned and `*drives` keeps its old
    // contents.
    if (hard.size() > 24)
        return Status::Code(MACHINE_ERROR_NO_DRIVE_LETTER);

    std::vector<Device> result;
    char letter = 'A';
    for (Device &d : floppies) {
        d.name = letter++;
        result.push_back(d);
    }
    // Hard drives start at C: even when fewer than two floppies took letters, so B: can stay
    // unused.
    letter = 'C';
    for (auto &entry : hard) {
        entry.second.name = letter++;
        result.push_back(entry.second);
    }
    *drives = std::move(result);
    return Status::Ok();
}

}  // namespace dos
