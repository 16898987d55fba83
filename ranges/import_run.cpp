// SPDX-License-Identifier: Apache-2.0
// Import: the file mapped, checked against the device, and handed to the machine's long
// write whole, which journals it as one entry and writes it in pieces.
#include "range_import.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>

#include "machine.h"
#include "machine_write.h"
#include "range_meter.h"
#include "sector_size.h"
#include "unique_fd.h"
#include "whole_file_io.h"

namespace sectorrange {

namespace {

// The device's size as the machine lists it; false when it has no such device.
bool DeviceSectors(const std::string &name, std::uint64_t *sectors)
{
    // Only a two-character name that ends in a colon can match. "C:" goes on to the search, while
    // "C" or "C:\" return false before the machine is asked.
    if (name.size() != 2 || name[1] != ':')
        return false;
    // A lower-case letter is raised, so "c:" and "C:" find the same device, and a digit such as
    // "1" stays as it is. Only this one character is compared with device.name.
    const char wanted = name[0] >= 'a' && name[0] <= 'z' ? char(name[0] - 'a' + 'A') : name[0];
    MachineDevice device;
    // Every listed device is queried in turn. One whose query returns nonzero is skipped rather
    // than ending the search, and the first match wins.
    for (std::uint32_t i = 0, n = MachineDeviceCount(); i < n; ++i)
        if (MachineQueryDevice(i, &device) == 0 && device.name == wanted) {
            *sectors = device.sectorCount;
            return true;
        }
    return false;
}

// Gives a plan with no sectors and a Refused outcome. Its sectorsDone is 0 because nothing has
// been touched yet.
ImportPlan Refused(RangeProblem problem, std::uint32_t code = 0)
{
    ImportPlan plan;
    plan.outcome = {RangeEnd::Refused, problem, code, 0};
    return plan;
}

// The checks run in this order: the size can be read, it is not empty, it is whole sectors, the
// device exists, and it fits. Example: a 1024-byte file at first 100 on a 101-sector device gives
// 2 > 101 - 100 = 1, so FileTooLarge.
ImportPlan PlanOpened(const ImportRequest &request, int fd)
{
    std::uint64_t bytes = 0;
    if (!SizeOf(fd, &bytes))
        return Refused(RangeProblem::FileUnusable, EINVAL);
    if (bytes == 0)
        return Refused(RangeProblem::FileEmpty);
    if (bytes % kSectorSize != 0)
        return Refused(RangeProblem::FileNotWholeSectors);
    std::uint64_t sectors = 0;
    if (!DeviceSectors(request.device, &sectors))
        return Refused(RangeProblem::NoSuchDevice, 15);
    // This check comes before the subtraction below, so sectors - request.first cannot wrap
    // around.
    if (request.first > sectors)
        return Refused(RangeProblem::PastEnd);
    if (bytes / kSectorSize > sectors - request.first)
        return Refused(RangeProblem::FileTooLarge);
    ImportPlan plan;
    plan.count = bytes / kSectorSize;
    return plan;
}

// Carries the meter and the last count the machine reported through the void* context of the
// write.
struct Written {
    RangeMeter &meter;
    std::uint64_t sectors = 0;
};

// Called with the running count after each piece. A nonzero return tells MachineWriteSectors that
// the run was cancelled.
int OnPiece(std::uint64_t sectorsDone, void *context)
{
    Written &written = *static_cast<Written *>(context);
    written.sectors = sectorsDone;
    written.meter.Advance(sectorsDone);
    return written.meter.Cancelled() ? 1 : 0;
}

}  // namespace

ImportPlan PlanImport(const ImportRequest &request)
{
    // The descriptor is closed as soon as planning returns, because it is only needed to read the
    // size.
    UniqueFd file(::open(request.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return Refused(RangeProblem::FileUnusable, std::uint32_t(errno));
    return PlanOpened(request, file.get());
}

RangeOutcome ImportFile(const ImportRequest &request, const RunControl &control)
{
    UniqueFd file(::open(request.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return {RangeEnd::Refused, RangeProblem::FileUnusable, std::uint32_t(errno), 0};
    // Plans on the same descriptor that is mapped below, so the file is checked and mapped through
    // one open.
    const ImportPlan plan = PlanOpened(request, file.get());
    if (plan.outcome.end != RangeEnd::Done)
        return plan.outcome;
    // This is the file's exact byte size, because PlanOpened refused any file that is not whole
    // sectors.
    const std::size_t bytes = std::size_t(plan.count * kSectorSize);
    void *data = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (data == MAP_FAILED)
        return {RangeEnd::Refused, RangeProblem::FileUnusable, std::uint32_t(errno), 0};
    ::madvise(data, bytes, MADV_SEQUENTIAL);
    // Cancellation is checked once before anything is written, so a run cancelled during planning
    // leaves the device untouched.
    RangeMeter meter(control, plan.count);
    if (meter.Cancelled()) {
        ::munmap(data, bytes);
        return {RangeEnd::Cancelled, RangeProblem::None, 0, 0};
    }
    // written.sectors stays 0 unless OnPiece runs, and that is what tells Refused from Failed
    // below.
    Written written{meter};
    const std::uint32_t rc =
        MachineWriteSectors(request.device.c_str(), request.first, plan.count, data, OnPiece, &written);
    ::munmap(data, bytes);
    if (rc == MACHINE_WRITE_STOPPED)
        return {RangeEnd::Cancelled, RangeProblem::None, 0, written.sectors};
    // Refused by a write rule or the journal before any piece, or failed on the way.
    if (rc != 0)
        return {written.sectors == 0 ? RangeEnd::Refused : RangeEnd::Failed, RangeProblem::WriteRefused, rc,
                written.sectors};
    // Only a finished write gets the final report; the cancelled and failed returns above skip it.
    meter.Finish(plan.count);
    return {RangeEnd::Done, RangeProblem::None, 0, plan.count};
}

}  // namespace sectorrange
