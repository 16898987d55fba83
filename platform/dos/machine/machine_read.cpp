// SPDX-License-Identifier: Apache-2.0
// The exported long-stretch reader: the device is looked up under the machine's mutex
// once, then every read goes to the medium without it, so a search never holds up the
// program's own calls.
#include "machine_read.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "device_name.h"
#include "machine_state.h"
#include "no_throw.h"

using namespace dos;

struct MachineReader {
    std::shared_ptr<Medium> medium;  // kept alive by the reader whatever happens to the machine
    uint64_t start = 0;              // the device's first sector on the medium
    uint64_t sectors = 0;
    UniqueFd description;
    bool direct = false;
};

namespace {

// What a failing disk's sector says, as the block layer hands it on; any other failure
// (a server gone, memory) is no bad sector and ends the read.
bool IsBadSector(const Status &rc)
{
    return rc.isErrno(EIO) || rc.isErrno(ENODATA) || rc.isErrno(EILSEQ) || rc.isErrno(EREMOTEIO);
}

// An image cut short reads as an I/O error at its new end: no bad sector, the sectors are
// gone.
Status ClassifyFailure(const MachineReader &r, const Status &rc, uint64_t end, bool *badSector)
{
    *badSector = false;
    if (!IsBadSector(rc))
        return rc;
    if (!r.medium->reaches(end))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    *badSector = true;
    return rc;
}

Status ReadSectorBySector(MachineReader &r, uint64_t offset, uint32_t count, unsigned char *out,
                          uint32_t *unreadable, unsigned char *unreadableMap)
{
    for (uint32_t i = 0; i < count; ++i, offset += kSectorSize, out += kSectorSize) {
        const Status rc = r.medium->readLong(r.description.get(), r.direct, offset, out, kSectorSize);
        if (rc.ok())
            continue;
        bool bad = false;
        if (Status failure = ClassifyFailure(r, rc, offset + kSectorSize, &bad); !bad)
            return failure;
        std::memset(out, 0, kSectorSize);
        ++*unreadable;
        if (unreadableMap)
            unreadableMap[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    }
    return Status::Ok();
}

}  // namespace

uint32_t MachineOpenReader(const char *device, MachineReader **reader, uint64_t *sectorCount)
{
    return NoThrow([&]() -> APIRET {
        if (!device || !reader)
            return ERROR_INVALID_PARAMETER;
        *reader = nullptr;
        DeviceName parsed;
        if (!ParseDeviceName(device, &parsed))
            return ERROR_INVALID_DRIVE;
        auto opened = std::make_unique<MachineReader>();
        {
            MachineState &machine = Machine();
            std::lock_guard<std::mutex> guard(machine.mutex);
            const Device *d = parsed.isDisk ? machine.findDisk(parsed.name) : machine.findDrive(parsed.name);
            if (!d)
                return ERROR_INVALID_DRIVE;
            opened->medium = d->medium;
            opened->start = d->start;
            opened->sectors = d->sectors;
        }
        if (Status rc = opened->medium->openLongReadDescription(&opened->description, &opened->direct); rc.failed())
            return rc.during(Transfer::Open).code();
        if (sectorCount)
            *sectorCount = opened->sectors;
        *reader = opened.release();
        return NO_ERROR;
    });
}

uint32_t MachineReadSectors(MachineReader *reader, uint64_t sector, uint32_t count, void *buffer,
                            uint32_t *unreadable)
{
    return MachineReadSectorsMapped(reader, sector, count, buffer, unreadable, nullptr);
}

uint32_t MachineReadSectorsMapped(MachineReader *reader, uint64_t sector, uint32_t count, void *buffer,
                                  uint32_t *unreadable, unsigned char *unreadableMap)
{
    return NoThrow([&]() -> APIRET {
        uint32_t skipped = 0;
        if (unreadable)
            *unreadable = 0;
        if (unreadableMap)
            std::memset(unreadableMap, 0, (size_t(count) + 7) / 8);
        if (!reader || (!buffer && count))
            return ERROR_INVALID_PARAMETER;
        MachineReader &r = *reader;
        // A drive whose entry overstates it still ends with its medium.
        const uint64_t reach = std::min(r.sectors, r.medium->sectors - std::min(r.start, r.medium->sectors));
        if (sector > reach || count > reach - sector)
            return ERROR_SECTOR_NOT_FOUND;
        if (count == 0)
            return NO_ERROR;
        const uint64_t offset = (r.start + sector) * kSectorSize;
        const size_t bytes = size_t(count) * kSectorSize;
        const Status rc = r.medium->readLong(r.description.get(), r.direct, offset, buffer, bytes);
        if (rc.ok())
            return NO_ERROR;
        bool bad = false;
        if (Status failure = ClassifyFailure(r, rc, offset + bytes, &bad); !bad)
            return failure.code();
        const Status again =
            ReadSectorBySector(r, offset, count, static_cast<unsigned char *>(buffer), &skipped, unreadableMap);
        if (unreadable)
            *unreadable = skipped;
        return again.code();
    });
}

void MachineCloseReader(MachineReader *reader)
{
    delete reader;
}
