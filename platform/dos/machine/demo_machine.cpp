// SPDX-License-Identifier: Apache-2.0
// The built-in demo machine: two hard disks and a floppy in anonymous memory files,
// sparse, gone when the program ends. Compiled with code page 437 as execution character
// set, so the German text file holds the bytes a DOS editor would show.
#include <cerrno>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "descriptor_medium.h"
#include "doscalls.h"
#include "fat_volume_writer.h"
#include "machine.h"
#include "machine_state.h"
#include "no_throw.h"
#include "medium_attach.h"
#include "partition_table_writer.h"

using namespace dos;

namespace {

const char kReadMe[] =
    "Willkommen bei Tarvin!\r\n"
    "\r\n"
    "Dies ist die eingebaute Demo-Maschine: zwei Festplatten und eine Diskette,\r\n"
    "angelegt im Arbeitsspeicher. Sie können hier gefahrlos Sektoren lesen,\r\n"
    "ändern und zurückschreiben. Alle Änderungen gehen beim Beenden verloren.\r\n";

struct DemoVolume {
    const char *label;
    bool withReadMe;
};

FatFile ReadMeFile()
{
    return {"LIESMICH.TXT", std::vector<unsigned char>(kReadMe, kReadMe + sizeof kReadMe - 1)};
}

Status NewMedium(const char *name, const char *source, uint64_t sectors, std::shared_ptr<MemoryDiskMedium> *out)
{
    UniqueFd fd(::memfd_create(name, MFD_CLOEXEC));
    if (!fd.valid())
        return Status::LastErrno();
    auto medium = std::make_shared<MemoryDiskMedium>(source, std::move(fd));
    medium->sectors = sectors;
    if (::ftruncate(medium->descriptor(), off_t(sectors * kSectorSize)) != 0)
        return Status::LastErrno();
    *out = std::move(medium);
    return Status::Ok();
}

// A hard disk: the planned partitions written and every FAT one formatted.
Status BuildDisk(const char *name, const char *source, uint32_t heads, uint32_t cylinders,
                 const std::vector<PartitionRequest> &primaries, const std::vector<PartitionRequest> &logicals,
                 const std::vector<DemoVolume> &volumes, std::shared_ptr<MemoryDiskMedium> *out)
{
    DiskPlan plan;
    if (!PlanDisk(heads, 63, primaries, logicals, &plan))
        return Status::Errno(EINVAL);
    std::shared_ptr<MemoryDiskMedium> medium;
    if (Status rc = NewMedium(name, source, uint64_t(cylinders) * heads * 63, &medium); rc.failed())
        return rc;
    if (int rc = WritePartitionTables(medium->descriptor(), plan))
        return Status::Errno(rc);
    for (size_t i = 0; i < plan.partitions.size(); ++i) {
        const PlannedPartition &part = plan.partitions[i];
        FatVolumeSpec fat;
        fat.sectors = part.sectors;
        fat.hiddenSectors = part.start;
        fat.heads = uint16_t(heads);
        fat.sectorsPerTrack = 63;
        fat.label = volumes[i].label;
        fat.serial = 0x1995C000u + part.start;
        if (volumes[i].withReadMe)
            fat.files.push_back(ReadMeFile());
        if (int rc = WriteFatVolume(medium->descriptor(), part.start, fat))
            return Status::Errno(rc);
    }
    *out = std::move(medium);
    return Status::Ok();
}

Status BuildFloppy(std::shared_ptr<MemoryDiskMedium> *out)
{
    FatVolumeSpec fat = Floppy144Spec("DISKETTE");
    fat.serial = 0x1995F144u;
    fat.files.push_back(ReadMeFile());
    std::shared_ptr<MemoryDiskMedium> medium;
    if (Status rc = NewMedium("tarvin-demo-floppy", "Demo-Diskette 1,44 MB", fat.sectors, &medium); rc.failed())
        return rc;
    if (int rc = WriteFatVolume(medium->descriptor(), 0, fat))
        return Status::Errno(rc);
    *out = std::move(medium);
    return Status::Ok();
}

}  // namespace

extern "C" uint32_t MachineAttachDemoDisks(uint32_t flags)
{
    return NoThrow([&]() -> APIRET {
        // Disk 1: 260 cylinders of 255 x 63, just under 2 GiB, so every byte of it stays
        // reachable through a signed 32-bit file position.
        constexpr uint32_t kHalf = 130 * 255 * 63 - 63;
        std::shared_ptr<MemoryDiskMedium> disk1, disk2, floppy;
        Status built = BuildDisk("tarvin-demo-disk1", "Demo-Festplatte 1", 255, 260, {{0x06, kHalf, true}},
                                 {{0x06, kHalf, false}}, {{"SYSTEM", true}, {"DATEN", false}}, &disk1);
        if (built.ok())
            built = BuildDisk("tarvin-demo-disk2", "Demo-Festplatte 2", 16, 40, {{0x04, 40 * 16 * 63 - 63, true}}, {},
                              {{"ARCHIV", false}}, &disk2);
        if (built.ok())
            built = BuildFloppy(&floppy);
        if (built.failed())
            return built.during(Transfer::Write).code();
        // Built writable, then attached as asked: read-only refuses every write with 19,
        // as on an attached image.
        for (const auto &medium : {disk1, disk2, floppy})
            medium->readOnly = (flags & MACHINE_READ_ONLY) != 0;

        MachineState &machine = Machine();
        std::lock_guard<std::mutex> guard(machine.mutex);
        // All three or none.
        const auto media = machine.media;
        const auto candidates = machine.candidates;
        const auto drives = machine.drives;
        const auto disks = machine.disks;
        Status rc;
        for (const auto &medium : {disk1, disk2, floppy}) {
            if (rc.ok())
                rc = AttachMedium(machine, medium);
        }
        if (rc.failed()) {
            machine.media = media;
            machine.candidates = candidates;
            machine.drives = drives;
            machine.disks = disks;
        }
        return rc.code();
    });
}
