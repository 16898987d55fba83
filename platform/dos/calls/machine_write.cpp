// SPDX-License-Identifier: Apache-2.0
// The exported long write: journaled as one run, then written in pieces under the guard
// the run took, so a large import holds the machine's mutex one piece at a time.
#include "machine_write.h"

#include <algorithm>
#include <mutex>

#include "device_name.h"
#include "journal.h"
#include "machine_state.h"
#include "no_throw.h"
#include "write_guard.h"

using namespace dos;

namespace {

// Four MiB per piece: the mutex is held for one piece at a time.
constexpr size_t kPieceBytes = size_t(4) << 20;

// reach is the device's sector count, clipped to what the medium has past the device's start. The
// subtractions keep the test free of overflow. For a medium of 1000 sectors, a device start of 900
// and 200 device sectors, reach is 100: sector 90 with count 10 fits, and count 11 does not.
bool InsideDevice(const Device &d, uint64_t sector, uint64_t count)
{
    const uint64_t mediumSectors = d.medium->sectors;
    const uint64_t reach = std::min(d.sectors, mediumSectors - std::min(d.start, mediumSectors));
    return sector <= reach && count <= reach - sector;
}

Status WriteRun(const char *name, uint64_t sector, uint64_t count, const unsigned char *data,
                MachineWriteProgress progress, void *context)
{
    DeviceName parsed;
    if (!ParseDeviceName(name, &parsed))
        return Status::Code(ERROR_INVALID_DRIVE);
    MachineState &machine = Machine();
    std::unique_lock<std::mutex> lock(machine.mutex);
    const Device *found = parsed.isDisk ? machine.findDisk(parsed.name) : machine.findDrive(parsed.name);
    if (!found)
        return Status::Code(ERROR_INVALID_DRIVE);
    // A copy, because the mutex is released before the pieces are written.
    const Device device = *found;
    Medium &medium = *device.medium;
    if (medium.readOnly)
        return Status::Code(ERROR_WRITE_PROTECT);
    if (!InsideDevice(device, sector, count))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    // An empty run succeeds, but only after the range check.
    if (count == 0)
        return Status::Ok();
    const uint64_t offset = (device.start + sector) * kSectorSize;
    const uint64_t bytes = count * kSectorSize;
    // A run too big for size_t cannot be journaled or indexed, so it is refused.
    if (bytes > SIZE_MAX)
        return Status::Code(ERROR_INVALID_PARAMETER);
    UniqueFd fd;
    if (Status rc = medium.openDescription(&fd); rc.failed())
        return rc.during(Transfer::Open);
    WriteGuard guard;
    // The guard lives until the function returns, so it covers every piece even while the mutex is
    // released.
    if (Status rc = guard.Take(machine, medium, fd.get(), nullptr, offset, bytes); rc.failed())
        return rc;
    if (!medium.reaches(offset + bytes))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    {
        JournaledRun run;
        const JournalAddress address{device.name, device.start * kSectorSize};
        // The whole run is journaled before its first byte is written.
        if (Status rc = JournalRun(medium, offset, data, size_t(bytes), &run, address); rc.failed())
            return rc;
    }
    lock.unlock();
    for (uint64_t done = 0; done < bytes;) {
        const size_t piece = size_t(std::min<uint64_t>(kPieceBytes, bytes - done));
        lock.lock();
        Status rc = medium.write(fd.get(), offset + done, data + done, piece);
        lock.unlock();
        if (rc.failed())
            return rc.during(Transfer::Write);
        done += piece;
        // The visitor gets the sector count written so far. A request to stop counts only before
        // the last piece; the data written so far is flushed before MACHINE_WRITE_STOPPED is
        // returned.
        if (progress && progress(done / kSectorSize, context) != 0 && done < bytes) {
            if (Status flushed = medium.flush(fd.get()); flushed.failed())
                return flushed.during(Transfer::Write);
            return Status::Code(MACHINE_WRITE_STOPPED);
        }
    }
    // The final flush decides the result of a run that was not stopped.
    return medium.flush(fd.get()).during(Transfer::Write);
}

}  // namespace

uint32_t MachineWriteSectors(const char *device, uint64_t sector, uint64_t count, const void *data,
                             MachineWriteProgress progress, void *context)
{
    return NoThrow([&]() -> APIRET {
        // Null data is allowed only with a count of 0.
        if (!device || (!data && count))
            return ERROR_INVALID_PARAMETER;
        return WriteRun(device, sector, count, static_cast<const unsigned char *>(data), progress, context).code();
    });
}
