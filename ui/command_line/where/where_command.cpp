// SPDX-License-Identifier: Apache-2.0
#include "where_command.h"

#include <atomic>
#include <memory>
#include <string>

#include "device_file_systems.h"
#include "device_text.h"
#include "doscalls.h"
#include "machine.h"
#include "machine_read.h"
#include "machine_setup.h"
#include "progress_line.h"
#include "reader_handle.h"
#include "terminal_text.h"

namespace {

// Exit statuses, as where_command.h lists them.
constexpr int kFound = 0;
constexpr int kNothing = 1;
constexpr int kRefused = 2;

// The machine's reader of a device, as the file systems' source; each failing read
// leaves its code for the message.
struct OpenedDevice {
    ReaderHandle reader{nullptr, MachineCloseReader};
    filesystems::SectorSource source;
    // The code of the latest failing read. Later successful reads do not reset it, so any nonzero
    // value means at least one read failed.
    uint32_t failure = 0;
};

// "reading the file system: N of M" while the index is built.
filesystems::ProgressCallback ReadingShownOn(ProgressLine &line)
{
    // Captures the line by reference, so the callback must not outlive the ProgressLine. Both
    // commands keep theirs alive across the whole search.
    return [&line](const filesystems::BuildProgress &reached) {
        line.Show("reading the file system: " + std::to_string(reached.done) + " of " + std::to_string(reached.total));
    };
}

bool Open(const std::string &machineName, OpenedDevice *opened, std::FILE *err)
{
    // The sector count goes straight into the source, where the file systems and the range check
    // in RunWhere read it.
    opened->reader = OpenReaderOrSay(machineName, &opened->source.sectorCount, err);
    if (!opened->reader)
        return false;
    // The lambda keeps the OpenedDevice pointer, so that object must stay in place for as long as
    // the source is used. Both commands keep it on their stack for the whole search.
    opened->source.read = [opened](uint64_t sector, uint32_t count, uint8_t *buffer) {
        const uint32_t failure = MachineReadSectors(opened->reader.get(), sector, count, buffer, nullptr);
        // The failure is recorded and still returned, so the file systems see it and the command
        // can warn once the search is done.
        if (failure != 0)
            opened->failure = failure;
        return failure;
    };
    return true;
}

// A volume without a table is the device itself, and is named as the user named it.
void PrintPlace(const filesystems::SectorPlace &place, const std::string &device, std::FILE *out)
{
    // The table's own sectors and the gaps between partitions are in no partition.
    if (!place.partition || place.partition->kind != filesystems::Partition::Kind::Volume) {
        // Also printed when the place has no partition at all.
        std::fputs("partition none\n", out);
    } else {
        const filesystems::Partition &part = *place.partition;
        // A partition with an empty name shows the device as the user named it. Descriptions,
        // areas and paths come from the medium, so they pass through TerminalText.
        std::fprintf(out, "partition %s %llu %llu %s\n", part.name.empty() ? device.c_str() : part.name.c_str(),
                     static_cast<unsigned long long>(part.first), static_cast<unsigned long long>(part.count),
                     TerminalText(part.description).c_str());
    }
    if (!place.fileSystem.empty())
        std::fprintf(out, "filesystem %s\n", place.fileSystem.c_str());
    if (!place.area.empty())
        std::fprintf(out, "area %s\n", TerminalText(place.area).c_str());
    for (const filesystems::PlacedOwner &owner : place.owners)
        std::fprintf(out, "owner %s %llu %llu %s%s\n", filesystems::OwnerKindName(owner.kind),
                     static_cast<unsigned long long>(owner.inode), static_cast<unsigned long long>(owner.byteOffset),
                     TerminalText(owner.path).c_str(), owner.deleted ? " (deleted)" : "");
}

}  // namespace

// Without --in, the first disk; a volume without a partition table makes no disk, only
// its drive, which is then meant.
std::string DefaultDevice()
{
    // Zero-initialised, so a name of 0 means device 0 could not be queried or none exists.
    MachineDevice first{};
    for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
        MachineDevice device{};
        if (MachineQueryDevice(i, &device) != 0)
            continue;
        // Physical disk '1' wins wherever it stands in the list; failing that, the device at index
        // 0 is used.
        if (device.isPhysicalDisk && device.name == '1')
            return "1:";
        if (i == 0)
            first = device;
    }
    return first.name ? std::string(1, first.name) + ":" : "1:";
}

int RunWhere(const CommandLine &line, std::FILE *out, std::FILE *err)
{
    // Disks are attached first, because DefaultDevice and Open ask the machine about its devices.
    if (!AttachDisks(line.disks, true, err, line.sectorSize, line.diskFormats))
        return kRefused;
    const std::string machineName = line.find.device.empty() ? DefaultDevice() : line.find.device;
    const std::string device = DeviceText(machineName[0]);
    OpenedDevice opened;
    if (!Open(machineName, &opened, err))
        return kRefused;
    // Checked before any file system is read, so a sector out of range costs no index build.
    if (line.where.sector >= opened.source.sectorCount) {
        std::fprintf(err, "tarvin: sector %llu lies past the end of %s (%llu sectors)\n",
                     static_cast<unsigned long long>(line.where.sector), device.c_str(),
                     static_cast<unsigned long long>(opened.source.sectorCount));
        return kRefused;
    }
    filesystems::DeviceFileSystems systems(opened.source);
    ProgressLine progress(err);
    // Where and FileRuns take a cancel flag, and the command line never sets it.
    const std::atomic<bool> neverCancelled{false};
    const std::optional<filesystems::SectorPlace> place =
        systems.Where(line.where.sector, ReadingShownOn(progress), neverCancelled);
    // Cleared before anything is printed, so the progress line and the answer do not share a line.
    progress.Clear();
    // No place at all means the search failed, which gives status 2.
    if (!place)
        return kRefused;
    PrintPlace(*place, device, out);
    // The warning follows the answer, since a failed read may have left owners out of it.
    if (opened.failure != 0)
        std::fprintf(err, "tarvin: reading %s failed (error %u); the answer may be short\n", device.c_str(),
                     opened.failure);
    // A sector that lies in a partition but has no owner gives status 1.
    return place->owners.empty() ? kNothing : kFound;
}

int RunFileRuns(const CommandLine &line, std::FILE *out, std::FILE *err)
{
    if (!AttachDisks(line.disks, true, err, line.sectorSize, line.diskFormats))
        return kRefused;
    const std::string device = DeviceText(line.where.fileDevice[0]);
    OpenedDevice opened;
    if (!Open(line.where.fileDevice, &opened, err))
        return kRefused;
    filesystems::DeviceFileSystems systems(opened.source);
    ProgressLine progress(err);
    const std::atomic<bool> neverCancelled{false};
    const std::optional<std::vector<filesystems::SectorSpan>> runs =
        systems.FileRuns(line.where.filePath, ReadingShownOn(progress), neverCancelled);
    progress.Clear();
    // Warned before the result, since a failed read may be why the file was not found.
    if (opened.failure != 0)
        std::fprintf(err, "tarvin: reading %s failed (error %u); the answer may be short\n",
                     device.c_str(), opened.failure);
    if (!runs) {
        std::fprintf(err, "tarvin: %s has no file %s\n", device.c_str(),
                     TerminalText(line.where.filePath).c_str());
        // Unlike a failed --where search, a missing file gives status 1.
        return kNothing;
    }
    for (const filesystems::SectorSpan &run : *runs)
        std::fprintf(out, "%llu %llu\n", static_cast<unsigned long long>(run.first),
                     static_cast<unsigned long long>(run.count));
    return kFound;
}
