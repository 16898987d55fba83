// SPDX-License-Identifier: Apache-2.0
// The six address conversions. Each call asks the device afresh for its geometry
// (drives opened shared with everybody, never locked), then converts.
#include "exports.h"

#include "addressing.h"
#include "device_geometry.h"
#include "kelmor_handles.h"

using namespace kelmor;

namespace {

// The device is closed again before the geometry is judged; a drive's hidden sectors are
// reported as soon as it has answered, even when its geometry then proves unusable, but
// never when they do not fit 32 bits.
template <typename Convert>
uint32_t ConvertWithGeometry(const DeviceRequest &request, uint32_t *hiddenSectors, Convert convert)
{
    DeviceParameters parameters;
    {
        OpenDevice device(request);
        if (device.openResult() != NO_ERROR)
            return device.openResult();
        if (APIRET rc = QueryDeviceParameters(device, &parameters))
            return rc;
    }
    // A start past 32 bits has no hidden-sector number to report or convert with.
    if (!parameters.hiddenSectorsFit)
        return KELMOR_ERROR_HIDDEN_SECTORS_TOO_LARGE;
    if (hiddenSectors)
        *hiddenSectors = parameters.hiddenSectors;
    if (APIRET rc = CheckGeometryUsable(parameters.geometry))
        return rc;
    convert(parameters);
    return NO_ERROR;
}

DeviceRequest DriveForGeometry(char letter) { return Drive(letter, kOpenForGeometry); }

}  // namespace

uint32_t LOG1_RBAToGeometry(char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors)
{
    return ConvertWithGeometry(DriveForGeometry(drive), hiddenSectors,
                               [&](const DeviceParameters &p) { *chs = RBAToCHS(rba, p.geometry); });
}

// The drive's RBA 0 lies at the disk's CHS of its hidden sectors.
uint32_t LOG2_RBAToGeometry(char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors)
{
    return ConvertWithGeometry(DriveForGeometry(drive), hiddenSectors, [&](const DeviceParameters &p) {
        *chs = RBAToCHS(rba + p.hiddenSectors, p.geometry);
    });
}

uint32_t ABS_RBAToGeometry(char disk, uint32_t rba, ChsAddress *chs)
{
    return ConvertWithGeometry(Disk(disk), nullptr,
                               [&](const DeviceParameters &p) { *chs = RBAToCHS(rba, p.geometry); });
}

uint32_t LOG1_GeometryToRBA(char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors)
{
    return ConvertWithGeometry(DriveForGeometry(drive), hiddenSectors,
                               [&](const DeviceParameters &p) { *rba = CHSToRBA(*chs, p.geometry); });
}

// A CHS in front of the drive wraps to a number near 2^32; that is the answer, not an error.
uint32_t LOG2_GeometryToRBA(char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors)
{
    return ConvertWithGeometry(DriveForGeometry(drive), hiddenSectors, [&](const DeviceParameters &p) {
        *rba = CHSToRBA(*chs, p.geometry) - p.hiddenSectors;
    });
}

uint32_t ABS_GeometryToRBA(char disk, const ChsAddress *chs, uint32_t *rba)
{
    return ConvertWithGeometry(Disk(disk), nullptr,
                               [&](const DeviceParameters &p) { *rba = CHSToRBA(*chs, p.geometry); });
}
