// SPDX-License-Identifier: Apache-2.0
// Access methods 1 (logical drive, category 8) and 3 (physical disk, category 9): a run
// of sectors moved track by track, under the device lock.
#include "exports.h"

#include <cstdint>

#include "device_geometry.h"
#include "device_parameter_layout.h"
#include "kelmor_handles.h"
#include "little_endian_fields.h"
#include "track_layout.h"
#include "track_transfer.h"

using namespace kelmor;

namespace {

constexpr uint32_t kLockRequired = 1;

APIRET SendLockCommand(HFILE handle, ULONG category, ULONG function)
{
    unsigned char param = 0;
    unsigned char data = 0;
    ULONG paramLength = sizeof param;
    ULONG dataLength = sizeof data;
    return DosDevIOCtl(handle, category, function, &param, sizeof param, &paramLength, &data,
                       sizeof data, &dataLength);
}

// A write's tracks are announced to the services as one run first, so its journal entry
// is durable before the first track goes out and a track failing later never leaves the
// earlier ones without a way back; the announcement failing writes nothing. A run whose
// bytes a 32-bit length cannot name is journaled track by track.
APIRET AnnounceWriteRun(HFILE handle, ULONG category, uint32_t rba, uint32_t count, unsigned char *buffer)
{
    const uint64_t bytes = uint64_t(count) * kSectorSize;
    if (bytes > UINT32_MAX)
        return NO_ERROR;
    unsigned char packet[WRITE_RUN_PACKET_SIZE];
    WriteLe32(packet + kWriteRunFirstSectorAt, rba);
    WriteLe32(packet + kWriteRunSectorCountAt, count);
    ULONG paramLength = sizeof packet;
    ULONG dataLength = ULONG(bytes);
    return DosDevIOCtl(handle, category, DSK_ANNOUNCEWRITERUN, packet, sizeof packet, &paramLength, buffer,
                       ULONG(bytes), &dataLength);
}

// Lock, transfer, unlock. A refused lock ends the call only when the caller demands
// the lock; the unlock goes out either way, since a lock that seemed refused may still
// have been partly taken.
APIRET TransferUnderLock(HFILE handle, ULONG category, ULONG function, uint32_t rba,
                         uint32_t count, const DiskGeometry &geometry, unsigned char *buffer,
                         uint32_t lockRequirement)
{
    APIRET rc = SendLockCommand(handle, category, DSK_LOCKDRIVE);
    if (rc != NO_ERROR && lockRequirement == kLockRequired)
        return rc;
    rc = function == DSK_WRITETRACK ? AnnounceWriteRun(handle, category, rba, count, buffer) : NO_ERROR;
    if (rc == NO_ERROR)
        rc = TransferTracks(handle, category, function, rba, count, geometry, buffer);
    SendLockCommand(handle, category, DSK_UNLOCKDRIVE);
    return rc;
}

// Open, query, check, then the transfer under the lock; the device closes on return.
// An empty run is done before any device is touched, so it succeeds whatever the drive
// or disk: missing, read-only or held by someone else.
APIRET TransferRun(const DeviceRequest &request, ULONG function, uint32_t rba, uint32_t count,
                   unsigned char *buffer, uint32_t lockRequirement)
{
    if (count == 0)
        return NO_ERROR;
    OpenDevice device(request);
    if (device.openResult() != NO_ERROR)
        return device.openResult();
    DeviceParameters parameters;
    APIRET rc = QueryDeviceParameters(device, &parameters);
    if (rc == NO_ERROR)
        rc = CheckTrackRun(parameters.geometry, parameters.totalSectors, rba, count);
    if (rc == NO_ERROR)
        rc = TransferUnderLock(device.handle(), device.category(), function, rba, count,
                               parameters.geometry, buffer, lockRequirement);
    return rc;
}

// The write-track call only reads the data area; the services take one pointer type
// for both directions.
unsigned char *DataArea(const void *buffer)
{
    return static_cast<unsigned char *>(const_cast<void *>(buffer));
}

}  // namespace

uint32_t LOG1_ReadSectors(char drive, uint32_t rba, uint32_t count, void *buffer,
                          uint32_t lockRequirement)
{
    return TransferRun(Drive(drive, kOpenForReading), DSK_READTRACK, rba, count,
                       static_cast<unsigned char *>(buffer), lockRequirement);
}

uint32_t LOG1_WriteSectors(char drive, uint32_t rba, uint32_t count, const void *buffer,
                           uint32_t lockRequirement)
{
    return TransferRun(Drive(drive, kOpenForWriting), DSK_WRITETRACK, rba, count, DataArea(buffer),
                       lockRequirement);
}

uint32_t ABS_ReadSectors(char disk, uint32_t rba, uint32_t count, void *buffer,
                         uint32_t lockRequirement)
{
    return TransferRun(Disk(disk), PDSK_READPHYSTRACK, rba, count,
                       static_cast<unsigned char *>(buffer), lockRequirement);
}

uint32_t ABS_WriteSectors(char disk, uint32_t rba, uint32_t count, const void *buffer,
                          uint32_t lockRequirement)
{
    return TransferRun(Disk(disk), PDSK_WRITEPHYSTRACK, rba, count, DataArea(buffer),
                       lockRequirement);
}
