// SPDX-License-Identifier: Apache-2.0
#include "medium_attach.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "block_device.h"
#include "disk_geometry.h"
#include "doscalls.h"
#include "drive_letters.h"
#include "gpt_table.h"
#include "machine.h"
#include "mbr_layout.h"
#include "medium_content.h"
#include "partition_probe.h"
#include "partition_type_names.h"
#include "saturated_ranges.h"

namespace dos {

namespace {

constexpr uint64_t kSmallestFloppy = 160 * 1024 / kSectorSize;
constexpr uint64_t kLargestFloppy = 2880 * 1024 / kSectorSize;
constexpr uint32_t kLargeSectorSize = 4096;

// A partition table as found, with the unit its sector numbers count in.
struct AttachedTable {
    TableKind kind = TableKind::None;
    uint32_t unit = kSectorSize;
    std::vector<ProbedPartition> partitions;
};

bool HasProtectiveEntry(const unsigned char *mbr)
{
    if (!HasBootSignature(mbr))
        return false;
    for (unsigned i = 0; i < kPartitionEntryCount; ++i)
        if (mbr[kPartitionTableOffset + i * kPartitionEntrySize + kEntryType] == kTypeGptProtective)
            return true;
    return false;
}

// Block devices say their sector size, and a declared image has it. An image declared
// as nothing whose protective MBR stands before a GPT header at byte 4096, and none at
// 512, was written for 4096-byte sectors.
uint32_t TableUnit(Medium &medium, const unsigned char *mbr)
{
    const uint32_t unit = medium.logicalSectorSize();
    if (unit == kSectorSize && !medium.sectorSizeDeclared && medium.kernelDevice() == 0 && HasProtectiveEntry(mbr)
        && !HasGptSignature(medium, kSectorSize) && HasGptSignature(medium, kLargeSectorSize))
        return kLargeSectorSize;
    return unit;
}

uint32_t Clamp32(uint64_t value) { return uint32_t(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

bool Overlap(const ProbedPartition &a, const ProbedPartition &b)
{
    return RangesOverlap(a.start, a.sectors, b.start, b.sectors);
}

// Reads the first sector of a volume and keeps its BPB when it is a plausible one.
void ReadBootSector(Device &device)
{
    unsigned char sector[kSectorSize];
    if (device.sectors == 0 || device.medium->readAt(device.start * kSectorSize, sector, sizeof sector).failed())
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
    if (p.start < medium->sectors && p.sectors <= medium->sectors - p.start)
        return note;
    note.medium = medium;
    note.partition = p.number;
    note.start = p.start;
    note.sectors = p.sectors;
    char text[256];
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
    note.text = medium->source + ": " + text;
    return note;
}

// The table's CHS values and the driver's geometry count the medium's own sectors; on a
// medium of 4096-byte sectors they would give a geometry of 4 KiB units, and every
// address here is in 512-byte sectors. A GPT disk's protective entry says nothing of the
// geometry either.
TrackGeometry DiskGeometry(const Medium &medium, const unsigned char *mbr, const AttachedTable &table)
{
    TrackGeometry g;
    if (table.unit != kSectorSize)
        return LbaAssistGeometry(medium.sectors);
    if (table.kind == TableKind::Mbr && GeometryFromPartitionTable(mbr, &g))
        return g;
    if (medium.driverGeometry(&g.heads, &g.sectorsPerTrack))
        return g;
    return LbaAssistGeometry(medium.sectors);
}

AttachNote TableNote(const std::shared_ptr<Medium> &medium, int partition, uint64_t start, uint64_t sectors,
                     const std::string &text)
{
    AttachNote note;
    note.kind = MACHINE_NOTE_TABLE;
    note.medium = medium;
    note.partition = partition;
    note.start = start;
    note.sectors = sectors;
    note.text = medium->source + ": " + text;
    return note;
}

// The user's word on an image's sector size wins over where its GPT header stands; the
// note says what was not read.
void NoteDeclaredUnit(const std::shared_ptr<Medium> &medium, const unsigned char *mbr, uint32_t unit,
                      std::vector<AttachNote> *notes)
{
    if (!medium->sectorSizeDeclared || medium->kernelDevice() != 0 || !HasProtectiveEntry(mbr))
        return;
    const uint32_t other = unit == kSectorSize ? kLargeSectorSize : kSectorSize;
    if (HasGptSignature(*medium, unit) || !HasGptSignature(*medium, other))
        return;
    notes->push_back(TableNote(medium, 0, 0, 0,
                               "its GPT header stands at byte " + std::to_string(other) + ", as on a disk of " +
                                   std::to_string(other) + "-byte sectors, but " + std::to_string(unit) +
                                   "-byte sectors were declared: the GPT was not read"));
}

// A hybrid MBR lists some GPT partitions a second time, for systems that read MBRs only;
// the GPT is what the disk is, so those entries are left out.
void NoteHybridMbr(const std::shared_ptr<Medium> &medium, const unsigned char *mbr, std::vector<AttachNote> *notes)
{
    if (!HasBootSignature(mbr))
        return;
    std::string numbers;
    for (unsigned i = 0; i < kPartitionEntryCount; ++i) {
        const unsigned char type = mbr[kPartitionTableOffset + i * kPartitionEntrySize + kEntryType];
        if (type != 0 && type != kTypeGptProtective)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    if (!numbers.empty())
        notes->push_back(TableNote(medium, 0, 0, 0,
                                   "hybrid MBR: its entries besides the GPT protective one (" + numbers +
                                       ") were ignored; the GPT was used"));
}

// An entry that no table should hold: one over the table's own first sector, or over an
// earlier entry (a write to one drive would land in the other). Extended containers hold
// their logical drives and are no drives themselves.
void DropOverlapping(const std::shared_ptr<Medium> &medium, const std::string &what,
                     std::vector<ProbedPartition> *partitions, std::vector<AttachNote> *notes)
{
    std::vector<ProbedPartition> kept;
    for (const ProbedPartition &p : *partitions) {
        if (p.extended) {
            kept.push_back(p);
            continue;
        }
        const std::string ignored = what + std::to_string(p.number) + " ignored: ";
        if (p.start == 0) {
            notes->push_back(TableNote(medium, p.number, p.start, p.sectors,
                                       ignored + "it starts at sector 0, where the partition table lies"));
            continue;
        }
        auto overlapped = std::find_if(kept.begin(), kept.end(),
                                       [&](const ProbedPartition &k) { return !k.extended && Overlap(p, k); });
        if (overlapped == kept.end()) {
            kept.push_back(p);
            continue;
        }
        notes->push_back(TableNote(medium, p.number, p.start, p.sectors,
                                   ignored + "it overlaps partition " + std::to_string(overlapped->number)));
    }
    *partitions = std::move(kept);
}

// What libblkid trusted of a GPT without saying: the backup table when the primary is
// damaged, and only the entries inside the usable area. Its sizes wrap round for an
// entry that ends before it starts, so every extent is taken from the checked table.
void CheckGpt(const std::shared_ptr<Medium> &medium, uint32_t unit, std::vector<ProbedPartition> *partitions,
              std::vector<AttachNote> *notes)
{
    const uint64_t perUnit = unit / kSectorSize;
    GptTable table;
    if (!ReadGptTable(*medium, unit, &table)) {
        if (!partitions->empty())
            notes->push_back(TableNote(medium, 0, 0, 0,
                                       "GPT ignored: libblkid reads one, but neither of its headers checks out"));
        partitions->clear();
        return;
    }
    if (!table.primaryValid)
        notes->push_back(TableNote(medium, 0, 0, 0,
                                   "primary GPT damaged (bad header or entry CRC): the backup GPT at sector " +
                                       std::to_string(table.backupLba * perUnit) + " was used"));
    else if (!table.backupValid)
        notes->push_back(TableNote(medium, 0, 0, 0,
                                   "backup GPT missing or damaged (no header with good CRCs at sector " +
                                       std::to_string(table.backupLba * perUnit) +
                                       "): the primary GPT was used, and a tool that repairs from the backup "
                                       "cannot"));
    std::vector<ProbedPartition> checked;
    for (const GptEntry &e : table.entries) {
        const uint64_t first = SaturatedMul(e.firstLba, perUnit);
        if (e.lastLba < e.firstLba) {
            notes->push_back(TableNote(medium, e.number, first, 0,
                                       "GPT partition " + std::to_string(e.number) + " ignored: its last LBA " +
                                           std::to_string(e.lastLba) + " lies before its first, " +
                                           std::to_string(e.firstLba)));
            continue;
        }
        const uint64_t sectors = SaturatedMul(e.lastLba - e.firstLba + 1, perUnit);
        auto probed = std::find_if(partitions->begin(), partitions->end(),
                                   [&](const ProbedPartition &p) { return p.number == e.number; });
        if (probed == partitions->end()) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "GPT partition %d ignored: its sectors %" PRIu64 " to %" PRIu64
                          " lie outside the table's usable area (%" PRIu64 " to %" PRIu64 ")",
                          e.number, first, SaturatedAdd(first, sectors) - 1, SaturatedMul(table.firstUsable, perUnit),
                          SaturatedMul(SaturatedAdd(table.lastUsable, 1), perUnit) - 1);
            notes->push_back(TableNote(medium, e.number, first, sectors, text));
            continue;
        }
        ProbedPartition p = *probed;
        p.start = first;
        p.sectors = sectors;
        checked.push_back(p);
    }
    *partitions = std::move(checked);
    DropOverlapping(medium, "GPT partition ", partitions, notes);
}

// A GPT partition becomes a drive by its file system, with the type byte an MBR entry of
// that file system would carry.
void TypeGptPartitions(const Medium &medium, uint32_t unit, const TrackGeometry &g,
                       std::vector<ProbedPartition> *partitions)
{
    const uint64_t chsReach = 1024ull * g.heads * g.sectorsPerTrack;
    for (ProbedPartition &p : *partitions) {
        const uint64_t sectors = std::min(p.sectors, medium.sectors > p.start ? medium.sectors - p.start : 0);
        if (sectors == 0)
            continue;
        const FileSystem fs = ProbeFileSystem(medium.probeDescriptor(), unit, p.start * kSectorSize,
                                              sectors * kSectorSize);
        p.type = MbrTypeOf(fs, sectors, p.start + sectors > chsReach);
    }
}

// The entries of the table that may make drives, each left out with a note: a GPT is
// checked against its own headers and its partitions typed by their file systems; an
// MBR's empty slots go, and so does an entry over the table or another entry.
std::vector<ProbedPartition> UsablePartitions(const std::shared_ptr<Medium> &medium, const unsigned char *mbr,
                                              const AttachedTable &table, const TrackGeometry &g,
                                              std::vector<AttachNote> *notes)
{
    std::vector<ProbedPartition> partitions = table.partitions;
    NoteDeclaredUnit(medium, mbr, table.unit, notes);
    if (table.kind == TableKind::Gpt) {
        NoteHybridMbr(medium, mbr, notes);
        CheckGpt(medium, table.unit, &partitions, notes);
        TypeGptPartitions(*medium, table.unit, g, &partitions);
    } else {
        // A type 0 entry is an empty slot whatever numbers it holds (an ISO image's hybrid
        // MBR covers the image with one): no drive, and nothing to note.
        std::erase_if(partitions, [](const ProbedPartition &p) { return p.type == 0; });
        DropOverlapping(medium, "partition ", &partitions, notes);
    }
    return partitions;
}

// The record of the whole disk, numbered after those attached already.
Device DiskRecord(const std::shared_ptr<Medium> &medium, const AttachedTable &table, const TrackGeometry &g,
                  uint32_t diskNumber)
{
    Device disk;
    disk.isDisk = true;
    disk.medium = medium;
    disk.diskNumber = diskNumber;
    disk.name = char('0' + disk.diskNumber);
    disk.sectors = medium->sectors;
    disk.heads = g.heads;
    disk.sectorsPerTrack = g.sectorsPerTrack;
    disk.cylinders = CylinderCount(disk.sectors, g.heads, g.sectorsPerTrack);
    disk.claimPath = medium->claimNode();
    disk.sectorSize = table.unit;
    disk.tableType = table.kind == TableKind::Gpt ? "gpt" : table.kind == TableKind::Mbr ? "mbr" : "";
    return disk;
}

// The drive partition `p` of `disk` makes, `sectors` long, with its boot sector read.
DriveCandidate PartitionDrive(const Device &disk, const AttachedTable &table, const ProbedPartition &p,
                              uint64_t sectors, unsigned attachOrder)
{
    DriveCandidate c;
    c.logical = p.logical;
    c.active = p.active;
    c.partitionNumber = p.number;
    c.attachOrder = attachOrder;
    Device &d = c.device;
    d.medium = disk.medium;
    d.diskNumber = disk.diskNumber;
    d.start = p.start;
    d.sectors = sectors;
    d.partitionType = p.type;
    d.heads = disk.heads;
    d.sectorsPerTrack = disk.sectorsPerTrack;
    // Saturated where the start does not fit; the device records say so too.
    d.hiddenSectors = Clamp32(p.start);
    d.sectorSize = table.unit;
    if (table.kind == TableKind::Gpt)
        d.partitionTypeName = GptPartitionTypeName(p.typeGuid);
    d.cylinders = CylinderCount(sectors, disk.heads, disk.sectorsPerTrack);
    if (disk.medium->kernelDevice() != 0)
        d.claimPath = FindPartitionDevice(disk.medium->kernelDevice(), p.start);
    ReadBootSector(d);
    return c;
}

// A drive for every partition of a type that makes one, fitted to the medium.
void AddPartitionDrives(const Device &disk, const AttachedTable &table, const std::vector<ProbedPartition> &partitions,
                        unsigned attachOrder, std::vector<DriveCandidate> *candidates, std::vector<AttachNote> *notes)
{
    for (const ProbedPartition &p : partitions) {
        if (p.extended || !IsRecognisedDriveType(p.type))
            continue;
        uint64_t sectors = 0;
        AttachNote note = FitToMedium(disk.medium, p, &sectors);
        if (note.kind != 0)
            notes->push_back(note);
        if (note.kind == MACHINE_NOTE_IGNORED)
            continue;
        candidates->push_back(PartitionDrive(disk, table, p, sectors, attachOrder));
    }
}

Status AddDisk(MachineState &machine, const std::shared_ptr<Medium> &medium, const unsigned char *mbr,
               const AttachedTable &table, std::vector<DriveCandidate> *candidates, std::vector<Device> *disks,
               std::vector<AttachNote> *notes)
{
    if (disks->size() >= MACHINE_MAX_DISKS)
        return Status::Code(MACHINE_ERROR_TOO_MANY_DISKS);
    const TrackGeometry g = DiskGeometry(*medium, mbr, table);
    const std::vector<ProbedPartition> partitions = UsablePartitions(medium, mbr, table, g, notes);
    disks->push_back(DiskRecord(medium, table, g, uint32_t(disks->size() + 1)));
    AddPartitionDrives(disks->back(), table, partitions, unsigned(machine.media.size()), candidates, notes);
    return Status::Ok();
}

// A medium that holds neither a table nor a FAT volume is still a disk: repairing one is
// what a sector editor is for. The note says what libblkid takes it for.
AttachNote UnrecognisedNote(const std::shared_ptr<Medium> &medium, const MediumContent &content)
{
    AttachNote note = TableNote(medium, 0, 0, medium->sectors,
                                "no partition table or FAT volume recognised, so it is a disk without drives; " +
                                    (content.names.empty() ? std::string("libblkid recognises nothing on it")
                                                           : "it seems to hold: " + content.names));
    note.kind = MACHINE_NOTE_UNRECOGNISED;
    return note;
}

AttachNote TailNote(const std::shared_ptr<Medium> &medium)
{
    AttachNote note = TableNote(medium, 0, medium->sectors, 0,
                                "its last " + std::to_string(medium->tailBytes) +
                                    " bytes cannot be reached: they do not fill a whole 512-byte sector");
    note.kind = MACHINE_NOTE_TAIL;
    return note;
}

DriveCandidate VolumeDrive(const std::shared_ptr<Medium> &medium, const FatBpb &bpb, unsigned attachOrder)
{
    DriveCandidate c;
    c.attachOrder = attachOrder;
    Device &d = c.device;
    d.medium = medium;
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
    static std::deque<AttachNote> notes;
    return notes;
}

Status AttachMedium(MachineState &machine, const std::shared_ptr<Medium> &medium)
{
    if (medium->sectors == 0)
        return Status::Code(MACHINE_ERROR_EMPTY_MEDIUM);
    unsigned char first[kSectorSize];
    if (Status rc = medium->readAt(0, first, sizeof first); rc.failed())
        return rc.during(Transfer::Read);

    AttachedTable table;
    table.unit = TableUnit(*medium, first);
    // An NBD medium fills its probe copy anew on each call: one copy serves both probes.
    const int probe = medium->probeDescriptor();
    if (Status rc = ProbePartitionTable(probe, table.unit, &table.kind, &table.partitions); rc.failed())
        return rc.during(Transfer::Read);
    FatBpb bpb;
    const bool fatVolume = ReadPlausibleFatBootSector(first, &bpb);
    const bool emptyMbr = table.kind == TableKind::Mbr && table.partitions.empty();
    MediumContent content;
    if (emptyMbr || (table.kind == TableKind::None && !fatVolume))
        content = DescribeMediumContent(probe, table.unit);
    // libblkid reads an exFAT boot sector as an MBR without entries: the volume is what
    // such a medium holds.
    if (emptyMbr && content.volume)
        table.kind = TableKind::None;

    std::vector<DriveCandidate> candidates = machine.candidates;
    std::vector<Device> disks = machine.disks;
    std::vector<AttachNote> notes;
    if (table.kind != TableKind::None) {
        if (Status rc = AddDisk(machine, medium, first, table, &candidates, &disks, &notes); rc.failed())
            return rc;
    } else if (fatVolume) {
        candidates.push_back(VolumeDrive(medium, bpb, unsigned(machine.media.size())));
    } else {
        if (Status rc = AddDisk(machine, medium, first, table, &candidates, &disks, &notes); rc.failed())
            return rc;
        notes.push_back(UnrecognisedNote(medium, content));
    }
    if (medium->tailBytes != 0)
        notes.push_back(TailNote(medium));

    std::vector<Device> drives;
    if (Status rc = AssignDriveLetters(candidates, &drives); rc.failed())
        return rc;
    std::deque<AttachNote> &allNotes = AttachNotes();
    allNotes.insert(allNotes.end(), notes.begin(), notes.end());
    machine.media.push_back(medium);
    machine.candidates = std::move(candidates);
    machine.drives = std::move(drives);
    machine.disks = std::move(disks);
    return Status::Ok();
}

}  // namespace dos
