/*
 * Turns an opened medium into a numbered disk with drives for its partitions, or into a single
 * drive for a bare FAT volume, and records any notes this produces. AttachMedium reads sector 0
 * and asks ProbePartitions for a dos table. If one is found, AddDisk builds the disk and its
 * candidates; otherwise VolumeDrive builds one candidate when sector 0 holds a plausible BPB. All
 * of this goes into copies of the machine's candidate and disk lists. Only after
 * AssignDriveLetters succeeds are the notes appended to the process-wide AttachNotes queue and the
 * copies, the medium and the new drive list stored into the machine, so every failure leaves the
 * machine as it was.
 */
#include "medium_attach.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "block_device.h"
#include "disk_geometry.h"
#include "doscalls.h"
#include "drive_letters.h"
#include "error_codes.h"
#include "machine.h"
#include "partition_probe.h"

namespace dos {

namespace {

// Counted in 512-byte sectors: 160 KiB is 320 and 2880 KiB is 5760. A bare volume in this range is
// marked a floppy.
constexpr uint64_t kSmallestFloppy = 160 * 1024 / kSectorSize;
constexpr uint64_t kLargestFloppy = 2880 * 1024 / kSectorSize;

// Saturates, so a start at or above 2^32 becomes 0xFFFFFFFF rather than wrapping.
uint32_t Clamp32(uint64_t value) { return uint32_t(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

// Reads the first sector of a volume and keeps its BPB when it is a plausible one.
void ReadBootSector(Device &device)
{
    unsigned char sector[kSectorSize];
    // `start` is in 512-byte sectors, so the byte offset is start times kSectorSize. An empty
    // drive or failed read leaves hasBootSector untouched.
    if (device.sectors == 0 || device.medium->readAt(device.start * kSectorSize, sector, sizeof sector) != 0)
        return;
    device.hasBootSector = ReadPlausibleFatBootSector(sector, &device.bootSector);
}

// A damaged or hostile table may hold an entry that runs past the end of its medium, or
// that starts there (an extended chain whose relative start wraps 32 bits). Its drive
// ends with the medium, or is not made at all: a drive larger than its medium would let
// a write grow an image file far beyond the disk it stands for.
AttachNote FitToMedium(const std::shared_ptr<Medium> &medium, const ProbedPartition &p, uint64_t *sectors)
{
    AttachNote note;
    *sectors = p.sectors;
    // The subtraction avoids overflowing start plus sectors. For example, a 1000-sector medium
    // with an entry of 200 sectors at 900 fails here (200 > 100) and is clamped to 100.
    if (p.start < medium->sectors && p.sectors <= medium->sectors - p.start)
        return note;
    note.medium = medium;
    note.partition = p.number;
    note.start = p.start;
    note.sectors = p.sectors;
    char text[256];
    // The else branch is reached only when start is inside the medium, so medium->sectors -
    // p.start is positive.
    if (p.start >= medium->sectors) {
        *sectors = 0;
        note.kind = MACHINE_NOTE_IGNORED;
        std::snprintf(text, sizeof text,
                      "partition %d ignored: it starts at sector %" PRIu64
                      ", at or past the end of the medium (%" PRIu64 " sectors)",
                      p.number, p.start, medium->sectors);
    } else {
        *sectors = medium->sectors - p.start;
        note.kind = MACHINE_NOTE_CLAMPED;
        std::snprintf(text, sizeof text,
                      "partition %d clamped to %" PRIu64 " sectors: its %" PRIu64 " sectors from sector %" PRIu64
                      " run past the end of the medium (%" PRIu64 " sectors)",
                      p.number, *sectors, p.sectors, p.start, medium->sectors);
    }
    // The note is prefixed with the medium's source so that a list of notes tells its media apart.
    note.text = medium->source + ": " + text;
    return note;
}

TrackGeometry DiskGeometry(const Medium &medium, const unsigned char *mbr)
{
    TrackGeometry g;
    // The table's own CHS values come first, then the driver's report, then a layout computed from
    // the size alone.
    if (GeometryFromPartitionTable(mbr, &g))
        return g;
    if (medium.driverGeometry(&g.heads, &g.sectorsPerTrack))
        return g;
    return LbaAssistGeometry(medium.sectors);
}

APIRET AddDisk(MachineState &machine, const std::shared_ptr<Medium> &medium, const unsigned char *mbr,
               const std::vector<ProbedPartition> &partitions, std::vector<DriveCandidate> *candidates, std::vector<Device> *disks, std::vector<AttachNote> *notes)
{
    // Checked before anything is pushed, so a refused disk adds nothing.
    if (disks->size() >= MACHINE_MAX_DISKS)
        return MACHINE_ERROR_TOO_MANY_DISKS;
    const TrackGeometry g = DiskGeometry(*medium, mbr);
    Device disk;
    disk.isDisk = true;
    disk.medium = medium;
    // The number is one more than the disks already in the working list, and the name is that
    // number's digit character.
    disk.diskNumber = uint32_t(disks->size() + 1);
    disk.name = char('0' + disk.diskNumber);
    disk.sectors = medium->sectors;
    disk.heads = g.heads;
    disk.sectorsPerTrack = g.sectorsPerTrack;
    disk.cylinders = CylinderCount(disk.sectors, g.heads, g.sectorsPerTrack);
    disk.claimPath = medium->claimNode();
    disks->push_back(disk);

    // Every drive of this medium shares one attach order: the count of media attached before it,
    // since the medium is pushed only on success.
    const unsigned attachOrder = unsigned(machine.media.size());
    for (const ProbedPartition &p : partitions) {
        // Extended containers and unrecognised types make no drive, but the disk itself is still
        // added.
        if (p.extended || !IsRecognisedDriveType(p.type))
            continue;
        uint64_t sectors = 0;
        AttachNote note = FitToMedium(medium, p, &sectors);
        // `kind` is 0 when the entry fits, so only clamped or ignored entries leave a note.
        if (note.kind != 0)
            notes->push_back(note);
        if (note.kind == MACHINE_NOTE_IGNORED)
            continue;
        DriveCandidate c;
        c.logical = p.logical;
        c.active = p.active;
        c.partitionNumber = p.number;
        c.attachOrder = attachOrder;
        Device &d = c.device;
        d.medium = medium;
        d.diskNumber = disk.diskNumber;
        d.start = p.start;
        d.sectors = sectors;
        d.partitionType = p.type;
        d.heads = g.heads;
        d.sectorsPerTrack = g.sectorsPerTrack;
        // `hiddenSectors` is 32-bit, so a start beyond that range saturates.
        d.hiddenSectors = Clamp32(p.start);
        d.cylinders = CylinderCount(sectors, g.heads, g.sectorsPerTrack);
        // Only block devices report a kernel device; for them the partition's own node is found by
        // its start.
        if (medium->kernelDevice() != 0)
            d.claimPath = FindPartitionDevice(medium->kernelDevice(), p.start);
        ReadBootSector(d);
        candidates->push_back(c);
    }
    return NO_ERROR;
}

DriveCandidate VolumeDrive(const std::shared_ptr<Medium> &medium, const FatBpb &bpb, unsigned attachOrder)
{
    DriveCandidate c;
    c.attachOrder = attachOrder;
    Device &d = c.device;
    d.medium = medium;
    // A bare volume spans the whole medium, and its geometry is taken from the BPB rather than
    // from DiskGeometry.
    d.sectors = medium->sectors;
    d.hasBootSector = true;
    d.bootSector = bpb;
    d.heads = bpb.heads;
    d.sectorsPerTrack = bpb.sectorsPerTrack;
    d.hiddenSectors = bpb.hiddenSectors;
    d.cylinders = CylinderCount(d.sectors, d.heads, d.sectorsPerTrack);
    d.floppy = d.sectors >= kSmallestFloppy && d.sectors <= kLargestFloppy;
    d.claimPath = medium->claimNode();
    return c;
}

}  // namespace

std::deque<AttachNote> &AttachNotes()
{
    // One queue for the process, created on first use; AttachMedium only appends to it.
    static std::deque<AttachNote> notes;
    return notes;
}

APIRET AttachMedium(MachineState &machine, const std::shared_ptr<Medium> &medium)
{
    // An empty medium, such as one under 512 bytes, is refused before any read.
    if (medium->sectors == 0)
        return ERROR_NOT_DOS_DISK;
    unsigned char first[kSectorSize];
    if (int rc = medium->readAt(0, first, sizeof first))
        return ErrnoToCode(rc, Transfer::Read);

    bool hasTable = false;
    std::vector<ProbedPartition> partitions;
    // A non-dos table leaves hasTable false, so such a medium can still attach as a FAT volume.
    if (int rc = ProbePartitions(medium->probeDescriptor(), &hasTable, &partitions))
        return ErrnoToCode(rc, Transfer::Read);

    // Working copies: the machine itself changes only after letters are assigned.
    std::vector<DriveCandidate> candidates = machine.candidates;
    std::vector<Device> disks = machine.disks;
    std::vector<AttachNote> notes;
    FatBpb bpb;
    if (hasTable) {
        if (APIRET rc = AddDisk(machine, medium, first, partitions, &candidates, &disks, &notes))
            return rc;
    } else if (ReadPlausibleFatBootSector(first, &bpb)) {
        candidates.push_back(VolumeDrive(medium, bpb, unsigned(machine.media.size())));
    } else {
        return ERROR_NOT_DOS_DISK;
    }

    std::vector<Device> drives;
    // Letters are assigned across all candidates, including earlier media's. If that fails,
    // nothing is stored.
    if (!AssignDriveLetters(candidates, &drives))
        return MACHINE_ERROR_NO_DRIVE_LETTER;
    std::deque<AttachNote> &allNotes = AttachNotes();
    allNotes.insert(allNotes.end(), notes.begin(), notes.end());
    machine.media.push_back(medium);
    machine.candidates = std::move(candidates);
    machine.drives = std::move(drives);
    machine.disks = std::move(disks);
    return NO_ERROR;
}

}  // namespace dos
