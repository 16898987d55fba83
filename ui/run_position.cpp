// SPDX-License-Identifier: Apache-2.0
#include "run_position.h"

#include <algorithm>

#include "access_methods.h"
#include "machine.h"
#include "shown_text.h"

namespace {

// One sector, or a count of 0, shows just the number; otherwise the inclusive range, e.g. first 63
// with count 16 gives "63-78".
std::string SectorRange(uint64_t first, uint32_t count)
{
    if (count <= 1)
        return std::to_string(first);
    return std::to_string(first) + "-" + std::to_string(first + count - 1);
}

std::string DiskPart(uint32_t disk, uint64_t first, uint32_t count)
{
    return std::string(ShownText("Datenträger")) + " " + std::to_string(disk) + ": " + SectorRange(first, count);
}

}  // namespace

RunDevice FindRunDevice(uint32_t drive, int32_t method)
{
    RunDevice device = {};
    // Only the physical track method reads a disk; then `drive` is the disk number itself.
    device.isDisk = method == kMethodTrackPhysical;
    const AccessMethodCalls *calls = CallsOfMethod(method);
    device.name = calls != nullptr ? calls->deviceName(drive) : '\0';
    device.disk = device.isDisk ? drive : 0;
    const uint32_t count = MachineDeviceCount();
    for (uint32_t i = 0; i < count; ++i) {
        MachineDevice found = {};
        // A device matches only by both name and kind (disk or drive); the first match is used.
        if (MachineQueryDevice(i, &found) != 0 || found.name != device.name ||
            (found.isPhysicalDisk != 0) != device.isDisk)
            continue;
        device.known = true;
        device.sectorCount = found.sectorCount;
        // Drives take their disk and their start on it from the machine; a disk keeps its own
        // number from `drive`.
        if (!device.isDisk) {
            device.disk = found.disk;
            device.startOnDisk = found.startSector;
        }
        break;
    }
    return device;
}

bool NextRunStart(const RunDevice &device, uint32_t start, uint32_t count, uint32_t *next)
{
    // The end never passes kReachableSectors, even on a larger device; a device the machine does
    // not know is limited by that alone.
    const uint64_t end = device.known ? std::min(device.sectorCount, kReachableSectors) : kReachableSectors;
    const uint64_t after = uint64_t{start} + count;
    if (after >= end)
        return false;
    *next = static_cast<uint32_t>(std::min(after, end - count));
    return true;
}

bool PreviousRunStart(uint32_t start, uint32_t count, uint32_t *previous)
{
    if (start == 0)
        return false;
    *previous = start > count ? start - count : 0;
    return true;
}

std::string PositionText(const RunDevice &device, uint32_t start, uint32_t count)
{
    if (device.isDisk)
        return DiskPart(device.disk, start, count);
    std::string text = std::string(1, device.name) + ":  " + SectorRange(start, count);
    if (device.disk != 0)
        text += "   " + DiskPart(device.disk, device.startOnDisk + start, count);
    return text;
}
