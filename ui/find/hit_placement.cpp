// SPDX-License-Identifier: Apache-2.0
#include "hit_placement.h"

#include <algorithm>

#include "access_methods.h"
#include "sector_size.h"
#include "session.h"

namespace {

bool SameDevice(const SearchedDevice &searched, const RunDevice &device)
{
    return searched.isDisk == device.isDisk && searched.name == device.name;
}

char DiskCharacter(uint32_t disk)
{
    // Disk 3 becomes '3', the character a searched disk is named by.
    return static_cast<char>('0' + disk);
}

bool IsDiskOf(const SearchedDevice &searched, const RunDevice &drive)
{
    // True when the search covers the whole disk that the current drive lies on.
    return searched.isDisk && !drive.isDisk && drive.disk != 0 && searched.name == DiskCharacter(drive.disk);
}

}  // namespace

SearchedDevice DeviceToSearch(const RunDevice &current, bool wholeDisk)
{
    SearchedDevice device;
    // Only a drive on a known disk widens to that disk; a disk, or a drive with disk 0, is
    // searched as itself.
    if (wholeDisk && !current.isDisk && current.disk != 0) {
        device.isDisk = true;
        device.name = DiskCharacter(current.disk);
        device.sectors = FindRunDevice(current.disk, kMethodTrackPhysical).sectorCount;
    } else {
        device.isDisk = current.isDisk;
        device.name = current.name;
        device.sectors = current.sectorCount;
    }
    // The count is capped at kReachableSectors, as PlaceHit caps its runs.
    device.sectors = std::min(device.sectors, kReachableSectors);
    return device;
}

uint64_t RunStartOn(const SearchedDevice &searched, const RunDevice &current, uint32_t startSector)
{
    // Example: with the drive starting at disk sector 2048 and the run at 10, the search starts at
    // disk sector 2058.
    if (IsDiskOf(searched, current))
        return current.startOnDisk + startSector;
    return SameDevice(searched, current) ? startSector : 0;
}

HitRun PlaceHit(const SearchedDevice &searched, const RunDevice &current, int32_t method, uint64_t hit,
                uint64_t length, uint32_t count)
{
    uint64_t sector = hit / kSectorSize;
    HitRun run{};
    uint64_t sectors = searched.sectors;
    // A hit inside the current drive is shown on the drive: with the drive at 2048, disk sector
    // 2100 becomes drive sector 52.
    if (IsDiskOf(searched, current) && sector >= current.startOnDisk &&
        sector - current.startOnDisk < current.sectorCount) {
        sector -= current.startOnDisk;
        hit -= current.startOnDisk * kSectorSize;
        sectors = current.sectorCount;
        run.method = method;
        // Letters count from 1, so 'C' is drive 3.
        run.drive = static_cast<uint32_t>(current.name - 'A' + 1);
    } else if (searched.isDisk) {
        run.method = kMethodTrackPhysical;
        run.drive = static_cast<uint32_t>(searched.name - '0');
    } else {
        run.method = SameDevice(searched, current) ? method : kMethodBytesLogical;
        run.drive = static_cast<uint32_t>(searched.name - 'A' + 1);
    }
    sectors = std::min(sectors, kReachableSectors);
    uint64_t start = sector;
    // Example: with 100 sectors, count 8 and the hit in sector 97, the run starts at 92 and ends
    // on sector 99.
    if (start + count > sectors)
        start = sectors >= count ? sectors - count : 0;
    run.start = static_cast<uint32_t>(start);
    const uint64_t runBegin = start * kSectorSize;
    const uint64_t runEnd = runBegin + uint64_t{count} * kSectorSize;
    run.firstByte = static_cast<uint32_t>(hit - runBegin);
    // A hit running past the run's end is selected only up to that end.
    run.endByte = static_cast<uint32_t>(std::min(hit + length, runEnd) - runBegin);
    return run;
}

void MoveSessionTo(const HitRun &run)
{
    sessionState.accessMethod = run.method;
    sessionState.currentDrive = run.drive;
    // The session keeps disk and drive numbers apart; the one not set here keeps its value.
    if (run.method == kMethodTrackPhysical)
        sessionState.physicalDisk = run.drive;
    else
        sessionState.logicalDrive = run.drive;
    sessionState.startSector = run.start;
}
