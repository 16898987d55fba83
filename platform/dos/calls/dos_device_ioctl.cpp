// SPDX-License-Identifier: Apache-2.0
// DosDevIOCtl: lock, unlock, device parameters and track transfers, category 8 on a
// drive handle and category 9 on a disk handle.
#include <sys/file.h>

#include "device_handles.h"
#include "device_io.h"
#include "device_parameter_layout.h"
#include "device_records.h"
#include "doscalls.h"
#include "little_endian_fields.h"
#include "machine_state.h"
#include "no_throw.h"
#include "share_locks.h"
#include "track_layout_packet.h"

using namespace dos;

namespace {

// Bundles one DosDevIOCtl's arguments so each handler takes a single parameter; the handle
// reference points into the machine's table and is valid only while its mutex is held.
struct Call {
    Handle &handle;
    ULONG function;
    PVOID params;
    ULONG paramLengthMax;
    PULONG paramLength;
    PVOID data;
    ULONG dataLengthMax;
    PULONG dataLength;
};

// The number of sectors a 32-bit sector number can name: 2^32.
constexpr uint64_t kDiskHandleReach = uint64_t(1) << 32;

// The range a lock covers: a drive starting at sector 63 with 1000 sectors locks bytes 32256
// through 544255.
uint64_t LockOffset(const Handle &h) { return h.device.start * kSectorSize; }
uint64_t LockLength(const Handle &h) { return h.device.sectors * kSectorSize; }

// The drive's byte range of its medium (a disk's covers all its drives); on block devices
// also the kernel's exclusive claim and the whole-device BSD lock that keeps udev away.
Status Lock(Handle &h)
{
    // A second Lock is a no-op, so a single Unlock undoes any number of Locks.
    if (h.locked)
        return Status::Ok();
    // A read-only medium gives read-only descriptions; their shared range lock still
    // keeps out anybody who locks to write.
    if (Status rc = LockRange(h.fd.get(), !h.device.medium->readOnly, LockOffset(h), LockLength(h)); rc.failed())
        return rc;
    Status rc;
    // Only a medium with a kernel device gets the exclusive claim and the flock; other media keep
    // the range lock alone.
    if (h.device.medium->kernelDevice() != 0) {
        // Any failure to claim, busy or not, is reported as the drive being locked.
        rc = ClaimExclusively(h).ok() ? Status::Ok() : Status::Code(ERROR_DRIVE_LOCKED);
        if (rc.ok() && ::flock(h.fd.get(), LOCK_EX | LOCK_NB) != 0)
            rc = Status::Code(ERROR_DRIVE_LOCKED);
    }
    // Undoes what was taken so a failed lock leaves nothing held, except a claim DosOpen took for
    // a write handle, which belongs to the handle and stays.
    if (rc.failed()) {
        if (!h.claimedByOpen)
            ReleaseClaim(h);
        UnlockRange(h.fd.get(), LockOffset(h), LockLength(h));
        return rc;
    }
    h.locked = true;
    return Status::Ok();
}

Status Unlock(Handle &h)
{
    // An announced run and its guard end with the lock, and are dropped even when the handle was
    // never locked.
    h.announcedRun = JournaledRun();
    h.announcedGuard.reset();
    if (!h.locked)
        return Status::Ok();
    UnlockRange(h.fd.get(), LockOffset(h), LockLength(h));
    if (h.device.medium->kernelDevice() != 0)
        ::flock(h.fd.get(), LOCK_UN);
    // The claim from a write open outlives the lock and goes with the handle.
    if (!h.claimedByOpen)
        ReleaseClaim(h);
    h.locked = false;
    return Status::Ok();
}

Status GetParameters(const Call &c, bool disk)
{
    const ULONG size = disk ? DEVICE_PARAMETER_BLOCK_SIZE : BIOS_PARAMETER_BLOCK_SIZE;
    // The caller's data buffer must hold the whole record: 16 bytes for a disk, 42 for a drive.
    if (!c.data || c.dataLengthMax < size)
        return Status::Code(ERROR_INVALID_PARAMETER);
    auto *record = static_cast<unsigned char *>(c.data);
    if (disk)
        FillDiskParameters(c.handle.device, record);
    else
        FillDriveParameters(c.handle.device, record);
    if (c.dataLength)
        *c.dataLength = size;
    return Status::Ok();
}

Status TransferTrack(const Call &c, bool write)
{
    const Handle &h = c.handle;
    TrackRequest t;
    // Only the parameter packet's maximum length is known, so it bounds what the decoder may read.
    if (APIRET rc = DecodeTrackLayout(static_cast<const unsigned char *>(c.params), c.paramLengthMax, &t))
        return Status::Code(rc);
    const uint64_t bytes = uint64_t(t.count) * kSectorSize;
    // The data buffer must hold every sector named; a null buffer is allowed only when no sector
    // moves.
    if (c.dataLengthMax < bytes || (!c.data && bytes))
        return Status::Code(ERROR_INVALID_PARAMETER);
    const Device &d = h.device;
    // Without a geometry, a cylinder, head and sector cannot be turned into a sector number.
    if (d.heads == 0 || d.sectorsPerTrack == 0)
        return Status::Code(ERROR_INVALID_PARAMETER);
    // Sectors on a track count from 1 and the run must stay on its track: with 18 sectors per
    // track, first sector 17 and count 2 reach 18 and pass, while count 3 reaches 19 and gives 27.
    if (t.head >= d.heads || (t.count && (t.firstSector == 0 || t.firstSector - 1 + t.count > d.sectorsPerTrack)))
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    // A write to a read-only medium is reported as write protection; otherwise the handle simply
    // lacks the right.
    if (write && !h.canWrite)
        return Status::Code(h.device.medium->readOnly ? ERROR_WRITE_PROTECT : ERROR_ACCESS_DENIED);
    if (!write && !h.canRead)
        return Status::Code(ERROR_ACCESS_DENIED);
    // An empty run succeeds once the packet and rights are checked, and leaves *dataLength alone.
    if (t.count == 0)
        return Status::Ok();
    // Linear sector from the geometry: cylinder 2, head 3, sector 5 with 16 heads and 63 sectors
    // per track give (2*16+3)*63+4 = 2209.
    const uint64_t rba = (uint64_t(t.cylinder) * d.heads + t.head) * d.sectorsPerTrack + t.firstSector - 1;
    // A disk handle reaches the sectors a 32-bit number names, however wide the geometry.
    if (h.physical && rba + t.count > kDiskHandleReach)
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    // ReadDevice and WriteDevice add the device's range check, so a cylinder past the device's end
    // gives 27 there.
    const Status rc = write ? WriteDevice(h, rba * kSectorSize, c.data, bytes)
                            : ReadDevice(h, rba * kSectorSize, c.data, bytes);
    if (rc.ok() && c.dataLength)
        *c.dataLength = ULONG(bytes);
    return rc;
}

// The whole run goes to the journal as one entry now, so a piece that fails later
// never leaves the ones before it without a way back.
Status AnnounceWriteRun(const Call &c)
{
    Handle &h = c.handle;
    // The packet carries a 32-bit first sector and a 32-bit sector count, both counted from the
    // device's first sector.
    if (!c.params || c.paramLengthMax < WRITE_RUN_PACKET_SIZE)
        return Status::Code(ERROR_INVALID_PARAMETER);
    const auto *packet = static_cast<const unsigned char *>(c.params);
    const uint64_t first = ReadLe32(packet + kWriteRunFirstSectorAt);
    // The count is widened to 64 bits before multiplying, so a large count cannot wrap the byte
    // total.
    const uint64_t bytes = uint64_t(ReadLe32(packet + kWriteRunSectorCountAt)) * kSectorSize;
    if (c.dataLengthMax < bytes || (!c.data && bytes))
        return Status::Code(ERROR_INVALID_PARAMETER);
    if (!h.canWrite)
        return Status::Code(h.device.medium->readOnly ? ERROR_WRITE_PROTECT : ERROR_ACCESS_DENIED);
    // A disk handle may announce nothing past its 2^32nd sector, the same reach track transfers
    // have.
    if (h.physical && first * kSectorSize + bytes > kDiskHandleReach * kSectorSize)
        return Status::Code(ERROR_SECTOR_NOT_FOUND);
    // Replaces any earlier announcement on the handle; on failure the handle holds none.
    return JournalDeviceRun(h, first * kSectorSize, c.data, bytes);
}

Status Dispatch(const Call &c, bool disk)
{
    // Any other function number is rejected as an invalid function.
    switch (c.function) {
    case DSK_LOCKDRIVE: return Lock(c.handle);
    case DSK_UNLOCKDRIVE: return Unlock(c.handle);
    case DSK_GETDEVICEPARAMS: return GetParameters(c, disk);
    case DSK_READTRACK: return TransferTrack(c, false);
    case DSK_WRITETRACK: return TransferTrack(c, true);
    case DSK_ANNOUNCEWRITERUN: return AnnounceWriteRun(c);
    default: return Status::Code(ERROR_INVALID_FUNCTION);
    }
}

}  // namespace

extern "C" APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, PVOID params, ULONG paramLengthMax,
                              PULONG paramLength, PVOID data, ULONG dataLengthMax, PULONG dataLength)
{
    return NoThrow([&]() -> APIRET {
        MachineState &machine = Machine();
        // One mutex serialises every call against the shared handle table and device state.
        std::lock_guard<std::mutex> guard(machine.mutex);
        auto it = machine.handles.find(handle);
        if (it == machine.handles.end())
            return ERROR_INVALID_HANDLE;
        Handle &h = it->second;
        const bool disk = category == IOCTL_PHYSICALDISK;
        // Category 8 is taken only on drive handles and 9 only on disk handles; any other
        // category, or a mismatch, is an invalid category.
        if ((category != IOCTL_DISK && !disk) || disk != h.physical)
            return ERROR_INVALID_CATEGORY;
        return Dispatch({h, function, params, paramLengthMax, paramLength, data, dataLengthMax, dataLength}, disk)
            .code();
    });
}
