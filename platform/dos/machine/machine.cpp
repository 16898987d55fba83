// SPDX-License-Identifier: Apache-2.0
// The exported machine calls: attaching paths, detaching, and listing what they made.
#include "machine.h"

#include <deque>
#include <iterator>
#include <memory>

#include "image_format.h"
#include "machine_format_names.h"
#include "machine_state.h"
#include "no_throw.h"
#include "medium_attach.h"
#include "medium_open.h"

using namespace dos;

namespace {

// A drive whose partition entry ran past the end of its medium ends with the medium, and
// a clamped note names its start there.
bool IsClamped(const Device &d)
{
    // A disk is never reported as clamped. A drive qualifies only when it ends exactly at the
    // medium's last sector and a clamped note matches both its medium and its start, which
    // separates it from a partition that merely fills the medium.
    if (d.isDisk || d.start + d.sectors != d.medium->sectors)
        return false;
    for (const AttachNote &note : AttachNotes())
        if (note.kind == MACHINE_NOTE_CLAMPED && note.medium == d.medium && note.start == d.start)
            return true;
    return false;
}

// A disk handle's track calls name a 16-bit cylinder, a head and a sector of its disk's
// geometry: 65536 x 255 x 63 = 1,052,835,840 sectors with the usual one, fewer with a
// smaller one.
uint64_t DiskHandleReach(const Device &d)
{
    constexpr uint64_t kCylinders = 65536;
    // For example, 16 heads and 63 sectors per track give 65536 x 16 x 63 = 66,060,288 sectors. A
    // device with zero geometry has a reach of 0.
    return kCylinders * d.heads * d.sectorsPerTrack;
}

// The string fields point into the device's and medium's own strings rather than copies. A drive's
// beyondDiskReach uses its own heads and sectors per track, which are its disk's geometry.
void FillDevice(const Device &d, MachineDevice *out)
{
    out->name = d.name;
    out->isPhysicalDisk = d.isDisk ? 1 : 0;
    out->source = d.medium->source.c_str();
    out->disk = d.diskNumber;
    out->startSector = d.start;
    out->sectorCount = d.sectors;
    out->partitionType = d.partitionType;
    out->cylinders = d.cylinders;
    out->heads = d.heads;
    out->sectorsPerTrack = d.sectorsPerTrack;
    out->hiddenSectors = d.hiddenSectors;
    out->readOnly = d.medium->readOnly ? 1 : 0;
    out->clamped = IsClamped(d) ? 1 : 0;
    out->mediumKind = d.medium->kind();
    // A sector size of 0 on the device means it counts in the medium's own logical sector size.
    out->sectorSize = d.sectorSize ? d.sectorSize : d.medium->logicalSectorSize();
    out->tableType = d.tableType.c_str();
    out->partitionTypeName = d.partitionTypeName.c_str();
    // A drive has its disk's geometry.
    out->beyondDiskReach = d.diskNumber != 0 && d.start + d.sectors > DiskHandleReach(d) ? 1 : 0;
}

// The format the flags say, null when they say none; false for a value no format has.
bool SaidFormat(uint32_t flags, const ImageFormat **format)
{
    // Only the bits under MACHINE_FORMAT_MASK name a format; 0 means none was asked for. The last
    // table entry whose flag matches decides, and a match whose name ImageFormatNamed does not
    // know leaves the format null, which makes the result false.
    const uint32_t said = flags & MACHINE_FORMAT_MASK;
    *format = nullptr;
    if (said == 0)
        return true;
    for (const MachineFormatName &name : kMachineFormatNames)
        if (name.flag == said)
            *format = ImageFormatNamed(name.name);
    return *format != nullptr;
}

// The pointers stay valid only as long as the note and its medium live.
void FillNote(const AttachNote &note, MachineNote *out)
{
    out->kind = note.kind;
    out->source = note.medium->source.c_str();
    out->partition = uint32_t(note.partition);
    out->startSector = note.start;
    out->sectorCount = note.sectors;
    out->mediumSectors = note.medium->sectors;
    out->text = note.text.c_str();
}

}  // namespace

extern "C" {

// The path and flags are checked and the medium is opened before the machine's mutex is taken.
// Only the attach itself, which changes the tables, runs under the lock.
uint32_t MachineAttachDisk(const char *path, uint32_t flags)
{
    return NoThrow([&]() -> APIRET {
        if (!path || !*path)
            return ERROR_INVALID_PARAMETER;
        std::shared_ptr<Medium> medium;
        MediumRequest request;
        request.access = (flags & MACHINE_READ_ONLY) ? MediumAccess::ReadOnly : MediumAccess::WriteIfAllowed;
        // If both size flags are set, 4096 wins; 0 leaves the sector size to the medium.
        request.sectorSize = (flags & MACHINE_SECTOR_SIZE_4096) ? 4096 : (flags & MACHINE_SECTOR_SIZE_512) ? 512 : 0;
        if (!SaidFormat(flags, &request.format))
            return ERROR_INVALID_PARAMETER;
        if (Status rc = OpenMedium(path, request, &medium); rc.failed())
            return rc.code();
        // Records whether the caller fixed the sector size, as opposed to the medium's own size
        // being used.
        medium->sectorSizeDeclared = request.sectorSize != 0;
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        return AttachMedium(machine, medium).code();
    });
}

// The count covers drives first and then disks, the same index space MachineQueryDevice uses.
uint32_t MachineDeviceCount(void)
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    return uint32_t(machine.drives.size() + machine.disks.size());
}

uint32_t MachineQueryDevice(uint32_t index, MachineDevice *device)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        // One index runs over both tables. For example, with 3 drives and 2 disks, index 2 is the
        // last drive, 3 is disks[0], and 5 gets ERROR_INVALID_PARAMETER.
        if (!device || index >= machine.drives.size() + machine.disks.size())
            return ERROR_INVALID_PARAMETER;
        if (index < machine.drives.size())
            FillDevice(machine.drives[index], device);
        else
            FillDevice(machine.disks[index - machine.drives.size()], device);
        return NO_ERROR;
    });
}

// The notes are read under the machine's mutex, as in MachineQueryNote.
uint32_t MachineNoteCount(void)
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    return uint32_t(AttachNotes().size());
}

uint32_t MachineQueryNote(uint32_t index, MachineNote *note)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        const std::deque<AttachNote> &notes = AttachNotes();
        if (!note || index >= notes.size())
            return ERROR_INVALID_PARAMETER;
        FillNote(notes[index], note);
        return NO_ERROR;
    });
}

// Any code not listed falls through to "cannot be used". The static_assert ties the "at most 16"
// text to MACHINE_MAX_DISKS, so changing the limit fails the build until the text is updated.
const char *MachineAttachErrorText(uint32_t code)
{
    static_assert(MACHINE_MAX_DISKS == 16, "the text below names the limit");
    switch (code) {
    case NO_ERROR: return "attached";
    case ERROR_FILE_NOT_FOUND: return "no such file or directory";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
    case ERROR_WRITE_PROTECT: return "write-protected";
    case ERROR_NOT_READY: return "no medium";
    case ERROR_NOT_DOS_DISK: return "neither a partitioned disk nor a FAT volume";
    case ERROR_READ_FAULT: return "read error";
    case ERROR_WRITE_FAULT: return "write error";
    case ERROR_SHARING_VIOLATION: return "in use";
    case ERROR_INVALID_PARAMETER: return "no path given, or flags that say no known format";
    case MACHINE_ERROR_TOO_MANY_DISKS: return "too many disks: at most 16 can be attached";
    case MACHINE_ERROR_NO_DRIVE_LETTER: return "no drive letter left: drives end at Z:";
    case MACHINE_ERROR_NOT_A_MEDIUM: return "neither an image file nor a block device";
    case MACHINE_ERROR_IMAGE_IN_USE: return "image in use by another program (a running virtual machine?)";
    case MACHINE_ERROR_NO_QEMU_NBD: return "qemu-nbd and qemu-img are needed for this image: install qemu-utils";
    case MACHINE_ERROR_NBD_REFUSED: return "the NBD server could not be reached or refused the disk";
    case MACHINE_ERROR_UNSAFE_BACKING:
        return "the image names a backing, data or extent file that is not a plain local file (a device, a link to "
               "one, a URL)";
    case MACHINE_ERROR_NO_LIBNBD: return "libnbd is needed for this disk: install libnbd0";
    case MACHINE_ERROR_UNWRITABLE_PART:
        return "the image writes through a file (VMDK extent, qcow2 data file) that is another user's or not "
               "writable: attach it read-only";
    case MACHINE_ERROR_FORMAT_NOT_RAW: return "a block device or NBD export is attached as raw only";
    case MACHINE_ERROR_EMPTY_MEDIUM: return "empty: it holds not one whole 512-byte sector";
    case MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER:
        return "the journal's folder is another user's, or others may write in it: no write goes through it";
    default: return "cannot be used";
    }
}

}  // extern "C"
