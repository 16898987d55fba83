// SPDX-License-Identifier: Apache-2.0
#include "device_files.h"

#include <algorithm>
#include <map>
#include <memory>

#include "device_file_systems.h"
#include "machine.h"
#include "machine_read.h"
#include "progress_window.h"

namespace {

// The reader stays open with the file systems: TSK reads through it while it builds.
struct KnownDevice {
    MachineReader *reader = nullptr;
    filesystems::SectorSource source;
    std::unique_ptr<filesystems::DeviceFileSystems> systems;
    std::vector<FilesVolume> volumes;

    KnownDevice() = default;
    KnownDevice(const KnownDevice &) = delete;
    KnownDevice &operator=(const KnownDevice &) = delete;
    ~KnownDevice()
    {
        // systems is reset before the reader closes, because the file systems may still read
        // through it while they are torn down.
        systems.reset();
        MachineCloseReader(reader);
    }
};

// Keyed by the device name; only devices that were fully read are stored.
std::map<std::string, std::unique_ptr<KnownDevice>> known;
// What the machine's devices were when `known` was filled: any change empties it.
std::vector<MachineDevice> knownMachine;

std::vector<MachineDevice> MachineDevices()
{
    std::vector<MachineDevice> devices;
    for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
        MachineDevice device = {};
        // A device whose query fails is left out of the list.
        if (MachineQueryDevice(i, &device) == 0)
            devices.push_back(device);
    }
    return devices;
}

bool SameDevices(const std::vector<MachineDevice> &a, const std::vector<MachineDevice> &b)
{
    if (a.size() != b.size())
        return false;
    // Devices are compared position by position, so a reordered list also counts as a change.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].isPhysicalDisk != b[i].isPhysicalDisk || a[i].disk != b[i].disk ||
            a[i].startSector != b[i].startSector || a[i].sectorCount != b[i].sectorCount)
            return false;
    return true;
}

void ForgetWhenDisksChanged()
{
    std::vector<MachineDevice> now = MachineDevices();
    if (!SameDevices(now, knownMachine)) {
        // Clearing destroys each KnownDevice and closes its reader; pointers returned by earlier
        // KnownFiles calls then no longer hold.
        known.clear();
        knownMachine = std::move(now);
    }
}

// Every volume's index, one after the other; the bar covers them all by volume.
FilesRead ReadAll(KnownDevice *device, ProgressReporter &reporter)
{
    filesystems::DeviceFileSystems &systems = *device->systems;
    // parts counts every layout entry, volume or not, so skipped entries still take their share of
    // the bar.
    const size_t parts = systems.Layout().size();
    for (size_t part = 0; part < parts; ++part) {
        const filesystems::Partition &partition = systems.Layout()[part];
        if (partition.kind != filesystems::Partition::Kind::Volume)
            continue;
        const filesystems::VolumeIndex *index =
            systems.Index(part,
                          [&](const filesystems::BuildProgress &reached) {
                              ProgressState state;
                              state.sectorCount = device->source.sectorCount;
                              state.sectorReached = partition.first;
                              // Example: with 4 entries and entry 2 half built, bytesDone is 2500
                              // of 4000.
                              state.bytesTotal = parts * 1000;
                              const uint64_t share =
                                  reached.total ? std::min<uint64_t>(reached.done * 1000 / reached.total, 1000) : 0;
                              state.bytesDone = part * 1000 + share;
                              reporter.Report(state);
                          },
                          reporter.CancelRequested());
        // Checked after each volume: a cancel drops the whole read, including volumes already
        // indexed.
        if (reporter.CancelRequested())
            return FilesRead::Cancelled;
        // A volume without an index is skipped; the read ends as NoFileSystem only if no volume
        // has one.
        if (index != nullptr)
            device->volumes.push_back({partition.name, systems.FileSystemName(part), partition.first, index});
    }
    return device->volumes.empty() ? FilesRead::NoFileSystem : FilesRead::Read;
}

}  // namespace

std::string MachineDeviceName(char name)
{
    return std::string(1, name) + ":";
}

const std::vector<FilesVolume> *KnownFiles(const std::string &device)
{
    ForgetWhenDisksChanged();
    const auto found = known.find(device);
    return found == known.end() ? nullptr : &found->second->volumes;
}

FilesRead ReadFilesUnderProgress(const std::string &device, const char *title)
{
    // A device that was already read is not read again.
    if (KnownFiles(device) != nullptr)
        return FilesRead::Read;
    auto opened = std::make_unique<KnownDevice>();
    if (MachineOpenReader(device.c_str(), &opened->reader, &opened->source.sectorCount) != 0)
        return FilesRead::Unreadable;
    MachineReader *reader = opened->reader;
    // Captures the reader itself, which stays valid for as long as the KnownDevice lives, whether
    // or not it is in the map.
    opened->source.read = [reader](uint64_t sector, uint32_t count, uint8_t *buffer) {
        return MachineReadSectors(reader, sector, count, buffer, nullptr);
    };
    FilesRead outcome = FilesRead::Cancelled;
    ProgressState initial;
    initial.sectorCount = opened->source.sectorCount;
    RunWithProgress(title, initial, [&](ProgressReporter &reporter) {
        // The file systems are built on the worker thread, because building them reads the device.
        opened->systems = std::make_unique<filesystems::DeviceFileSystems>(opened->source);
        outcome = ReadAll(opened.get(), reporter);
    });
    // Only a full read is kept; otherwise opened is destroyed on return and its reader closed.
    if (outcome == FilesRead::Read)
        known[device] = std::move(opened);
    return outcome;
}

std::vector<FilesLine> TreeLines(const std::vector<FilesVolume> &volumes)
{
    std::vector<FilesLine> lines;
    for (size_t v = 0; v < volumes.size(); ++v) {
        const filesystems::VolumeIndex &index = *volumes[v].index;
        const uint32_t count = uint32_t(index.EntryCount());
        std::vector<std::vector<uint32_t>> children(count);
        // Entry 0 is the root: its own parent is never read and it gets no line.
        for (uint32_t entry = 1; entry < count; ++entry) {
            const uint32_t parent = index.Entry(entry).parent;
            // Parents out of range and entries that name themselves as parent are dropped, so
            // those entries never appear.
            if (parent < count && parent != entry)
                children[parent].push_back(entry);
        }
        // Depth first from the root; each entry is shown once at most.
        std::vector<bool> shown(count, false);
        std::vector<std::pair<uint32_t, unsigned>> pending;
        if (count > 0)
            for (auto it = children[0].rbegin(); it != children[0].rend(); ++it)
                pending.push_back({*it, 0});
        while (!pending.empty()) {
            const auto [entry, depth] = pending.back();
            pending.pop_back();
            // shown keeps the walk from listing an entry twice.
            if (shown[entry])
                continue;
            shown[entry] = true;
            lines.push_back({v, entry, depth});
            for (auto it = children[entry].rbegin(); it != children[entry].rend(); ++it)
                pending.push_back({*it, depth + 1});
        }
    }
    return lines;
}

std::vector<filesystems::SectorSpan> DeviceRuns(const FilesVolume &volume, uint32_t entry)
{
    std::vector<filesystems::SectorSpan> runs = volume.index->DataRuns(entry);
    for (filesystems::SectorSpan &run : runs)
        run.first += volume.first;
    return runs;
}

bool FileAtSector(const std::string &device, uint64_t sector, std::string *path, uint64_t *byteOffset)
{
    const std::vector<FilesVolume> *volumes = KnownFiles(device);
    if (volumes == nullptr)
        return false;
    for (const FilesVolume &volume : *volumes) {
        // The volume-relative sector must lie below the volume's size.
        if (sector < volume.first || sector - volume.first >= volume.index->VolumeSectors())
            continue;
        for (const filesystems::SectorOwner &owner : volume.index->Owners(sector - volume.first)) {
            // The first owner holding file data wins; other kinds of owner are passed over.
            if (owner.kind == filesystems::OwnerKind::Data) {
                *path = volume.index->PathOf(owner.entry);
                *byteOffset = owner.byteOffset;
                return true;
            }
        }
    }
    return false;
}
