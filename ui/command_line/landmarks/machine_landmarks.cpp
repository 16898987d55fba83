// SPDX-License-Identifier: Apache-2.0
#include "machine_landmarks.h"

#include <memory>

#include "landmarks.h"
#include "machine.h"
#include "machine_read.h"

namespace {

using ReaderHandle = std::unique_ptr<MachineReader, decltype(&MachineCloseReader)>;

// The machine's own one-character name, as MachineOpenReader takes it, not the text printed to the
// user.
std::string DeviceName(const MachineDevice &device) { return std::string(1, device.name) + ":"; }

// The device's reader and size; a null reader when the machine cannot open it.
ReaderHandle OpenReader(const std::string &device, uint64_t *sectors)
{
    // Any nonzero result drops the reader, so callers test only for null.
    MachineReader *reader = nullptr;
    if (MachineOpenReader(device.c_str(), &reader, sectors) != 0)
        reader = nullptr;
    return ReaderHandle(reader, MachineCloseReader);
}

// Sectors of the reader from `base` on; bad sectors are read as zeros by the machine,
// and a range past the end fails.
structures::SectorReader ReaderFrom(MachineReader *reader, uint64_t base)
{
    // Adds `base` to each sector, so the volume finders read a partition from its sector 0; true
    // only when the machine read returns 0.
    return [reader, base](uint64_t first, uint32_t count, unsigned char *buffer) {
        return MachineReadSectors(reader, base + first, count, buffer, nullptr) == 0;
    };
}

class Collector {
public:
    Collector()
    {
        // Devices whose query fails are left out, so an index into devices_ is not a machine
        // index.
        for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
            MachineDevice d{};
            if (MachineQueryDevice(i, &d) == 0)
                devices_.push_back(d);
        }
        // One flag per entry of devices_: set once a drive has been searched, so no drive is
        // searched twice.
        drivesSeen_.assign(devices_.size(), false);
    }

    void AddDisk(const MachineDevice &disk)
    {
        uint64_t sectors = 0;
        const ReaderHandle reader = OpenReader(DeviceName(disk), &sectors);
        if (!reader) {
            ++unreadable_;
            return;
        }
        const structures::DiskLandmarks found =
            structures::FindDiskLandmarks(ReaderFrom(reader.get(), 0), sectors, disk.sectorSize);
        for (const structures::Landmark &m : found.marks)
            marks_.push_back({m.name, DeviceName(disk), m.sector});
        for (const structures::PartitionPlace &p : found.partitions) {
            // A partition starting where an unsearched drive of this disk starts is searched
            // through that drive, so its landmarks carry the drive's name and sectors from the
            // drive's start.
            if (const MachineDevice *drive = DriveAt(disk, p.start)) {
                AddDrive(*drive);
                continue;
            }
            // Otherwise the volume is read from the disk: a superblock at sector 2 of partition 4
            // starting at 2048 gives "Superblock (Partition 4)" on the disk at 2050.
            const std::string suffix = " (Partition " + std::to_string(p.number) + ")";
            for (const structures::Landmark &m :
                 structures::FindVolumeLandmarks(ReaderFrom(reader.get(), p.start), p.sectors))
                marks_.push_back({m.name + suffix, DeviceName(disk), p.start + m.sector});
        }
    }

    void AddDrive(const MachineDevice &drive)
    {
        // The index comes from the pointer's place in devices_, so `drive` must be one of its
        // elements, as both callers pass.
        drivesSeen_[size_t(&drive - devices_.data())] = true;
        uint64_t sectors = 0;
        const ReaderHandle reader = OpenReader(DeviceName(drive), &sectors);
        if (!reader) {
            ++unreadable_;
            return;
        }
        for (const structures::Landmark &m : structures::FindVolumeLandmarks(ReaderFrom(reader.get(), 0), sectors))
            marks_.push_back({m.name, DeviceName(drive), m.sector});
    }

    std::vector<DeviceLandmark> Collect(unsigned *unreadable)
    {
        // Disks first, so drives reached through a partition are marked before the loop that
        // searches the rest.
        for (const MachineDevice &d : devices_)
            if (d.isPhysicalDisk)
                AddDisk(d);
        for (size_t i = 0; i < devices_.size(); ++i)
            if (!devices_[i].isPhysicalDisk && !drivesSeen_[i])
                AddDrive(devices_[i]);
        if (unreadable)
            *unreadable = unreadable_;
        // The marks are moved out; each Collector is built for one Collect.
        return std::move(marks_);
    }

private:
    const MachineDevice *DriveAt(const MachineDevice &disk, uint64_t start) const
    {
        // A disk's name is '0' + its number, so this gives the number a drive's `disk` holds.
        const uint32_t number = uint32_t(disk.name - '0');
        for (size_t i = 0; i < devices_.size(); ++i)
            if (!devices_[i].isPhysicalDisk && !drivesSeen_[i] && devices_[i].disk == number &&
                devices_[i].startSector == start)
                return &devices_[i];
        return nullptr;
    }

    std::vector<MachineDevice> devices_;
    std::vector<bool> drivesSeen_;
    std::vector<DeviceLandmark> marks_;
    unsigned unreadable_ = 0;
};

}  // namespace

std::vector<DeviceLandmark> MachineLandmarks(unsigned *unreadable)
{
    // A new Collector per call queries the devices the machine has now.
    return Collector().Collect(unreadable);
}
