// SPDX-License-Identifier: Apache-2.0
#include "device_io.h"

#include "doscalls.h"
#include "journal.h"
#include "write_guard.h"

namespace dos {

namespace {

bool InsideMedium(const Medium &medium, uint64_t offset, uint64_t count)
{
    const uint64_t size = medium.sectors * kSectorSize;
    return offset <= size && count <= size - offset;
}

Status CheckTransfer(const Handle &handle, uint64_t offset, size_t count)
{
    const Device &d = handle.device;
    const uint64_t size = d.sectors * kSectorSize;
    if (offset > size || count > size - offset)
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    // A drive whose table entry overstates it still never reaches past its medium, so a
    // write can never grow an image file.
    if (!InsideMedium(*d.medium, d.start * kSectorSize + offset, count))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    return Status::Ok();
}

// Which drive or disk a handle's writes come through, for the journal.
JournalAddress AddressOf(const Device &device) { return {device.name, device.start * kSectorSize}; }

Status WriteUnderGuard(MachineState &machine, Medium &medium, int fd, const Handle *owner, uint64_t offset,
                       const void *buffer, size_t count, const JournalAddress &address, const GuardedCheck &check)
{
    // A piece of an announced run writes under the run's guard: a guard of its own would
    // release, when it goes, what the run's guard holds on the same description.
    const bool underRunGuard = owner && owner->announcedGuard && owner->announcedGuard->covers(fd, offset, count);
    WriteGuard guard;
    if (!underRunGuard) {
        if (Status rc = guard.Take(machine, medium, fd, owner, offset, count); rc.failed())
            return rc;
    }
    // An image cut short since it was attached must not grow back.
    if (!medium.reaches(offset + count))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    if (check) {
        if (Status rc = check(); rc.failed())
            return rc;
    }
    if (Status rc = JournalBeforeWrite(medium, offset, buffer, count, owner ? &owner->announcedRun : nullptr,
                                       address);
        rc.failed())
        return rc;
    Status rc = medium.write(fd, offset, buffer, count);
    if (rc.ok())
        rc = medium.flush(fd);
    return rc.during(Transfer::Write);
}

}  // namespace

Status ReadDevice(const Handle &handle, uint64_t offset, void *buffer, size_t count)
{
    if (Status rc = CheckTransfer(handle, offset, count); rc.failed())
        return rc;
    if (count == 0)
        return Status::Ok();
    return handle.device.medium->read(handle.fd.get(), handle.device.start * kSectorSize + offset, buffer, count)
        .during(Transfer::Read);
}

Status WriteDevice(const Handle &handle, uint64_t offset, const void *buffer, size_t count)
{
    if (Status rc = CheckTransfer(handle, offset, count); rc.failed())
        return rc;
    if (count == 0)
        return Status::Ok();
    return WriteUnderGuard(Machine(), *handle.device.medium, handle.fd.get(), &handle,
                           handle.device.start * kSectorSize + offset, buffer, count, AddressOf(handle.device), nullptr);
}

Status JournalDeviceRun(Handle &handle, uint64_t offset, const void *buffer, size_t count)
{
    handle.announcedRun = JournaledRun();
    handle.announcedGuard.reset();
    if (Status rc = CheckTransfer(handle, offset, count); rc.failed())
        return rc;
    if (count == 0)
        return Status::Ok();
    Medium &medium = *handle.device.medium;
    const uint64_t at = handle.device.start * kSectorSize + offset;
    auto guard = std::make_shared<WriteGuard>();
    if (Status rc = guard->Take(Machine(), medium, handle.fd.get(), &handle, at, count); rc.failed())
        return rc;
    if (!medium.reaches(at + count))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    Status rc = JournalRun(medium, at, buffer, count, &handle.announcedRun, AddressOf(handle.device));
    if (rc.ok())
        handle.announcedGuard = std::move(guard);
    return rc;
}

Status WriteMediumGuarded(MachineState &machine, const std::shared_ptr<Medium> &medium, uint64_t offset,
                          const void *buffer, size_t count, const JournalAddress &address,
                          const GuardedCheck &check)
{
    if (medium->readOnly)
        return Status::Code(ERROR_WRITE_PROTECT);
    if (!InsideMedium(*medium, offset, count))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    // A description of its own, so the range lock and intents are told apart from every
    // handle's.
    UniqueFd fd;
    if (Status rc = medium->openDescription(&fd); rc.failed())
        return rc.during(Transfer::Open);
    return WriteUnderGuard(machine, *medium, fd.get(), nullptr, offset, buffer, count, address, check);
}

}  // namespace dos
