// The six address conversions. Each call asks the device afresh for its geometry
// (drives opened shared with everybody, never locked), then converts.
#include "exports.h"

#include "addressing.h"
#include "kelmor_handles.h"
#include "device_geometry.h"

using namespace kelmor;

namespace {

APIRET DriveGeometry(char letter, DiskGeometry *geometry, uint32_t *hiddenSectors)
{
    HFILE drive = 0;
    APIRET rc = OpenDrive(letter, kOpenForGeometry, &drive);
    if (rc != NO_ERROR)
        return rc;
    uint32_t totalSectors = 0;
    rc = QueryLogicalGeometry(drive, geometry, hiddenSectors, &totalSectors);
    CloseDrive(drive);
    if (rc != NO_ERROR)
        return rc;
    return CheckGeometryUsable(*geometry);
}

APIRET DiskGeometryOf(char digit, DiskGeometry *geometry)
{
    USHORT disk = 0;
    APIRET rc = OpenDisk(digit, &disk);
    if (rc != NO_ERROR)
        return rc;
    uint32_t totalSectors = 0;
    rc = QueryPhysicalGeometry(disk, geometry, &totalSectors);
    ReleaseDisk(disk);
    if (rc != NO_ERROR)
        return rc;
    return CheckGeometryUsable(*geometry);
}

}  // namespace

uint32_t LOG1_RBAToGeometry(char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors)
{
    DiskGeometry geometry;
    APIRET rc = DriveGeometry(drive, &geometry, hiddenSectors);
    if (rc != NO_ERROR)
        return rc;
    *chs = RBAToCHS(rba, geometry);
    return NO_ERROR;
}

// The drive's RBA 0 lies at the disk's CHS of its hidden sectors.
uint32_t LOG2_RBAToGeometry(char drive, uint32_t rba, ChsAddress *chs, uint32_t *hiddenSectors)
{
    DiskGeometry geometry;
    APIRET rc = DriveGeometry(drive, &geometry, hiddenSectors);
    if (rc != NO_ERROR)
        return rc;
    *chs = RBAToCHS(rba + *hiddenSectors, geometry);
    return NO_ERROR;
}

uint32_t ABS_RBAToGeometry(char disk, uint32_t rba, ChsAddress *chs)
{
    DiskGeometry geometry;
    APIRET rc = DiskGeometryOf(disk, &geometry);
    if (rc != NO_ERROR)
        return rc;
    *chs = RBAToCHS(rba, geometry);
    return NO_ERROR;
}

uint32_t LOG1_GeometryToRBA(char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors)
{
    DiskGeometry geometry;
    APIRET rc = DriveGeometry(drive, &geometry, hiddenSectors);
    if (rc != NO_ERROR)
        return rc;
    *rba = CHSToRBA(*chs, geometry);
    return NO_ERROR;
}

// A CHS in front of the drive wraps to a number near 2^32; that is the answer, not an error.
uint32_t LOG2_GeometryToRBA(char drive, const ChsAddress *chs, uint32_t *rba, uint32_t *hiddenSectors)
{
    DiskGeometry geometry;
    APIRET rc = DriveGeometry(drive, &geometry, hiddenSectors);
    if (rc != NO_ERROR)
        return rc;
    *rba = CHSToRBA(*chs, geometry) - *hiddenSectors;
    return NO_ERROR;
}

uint32_t ABS_GeometryToRBA(char disk, const ChsAddress *chs, uint32_t *rba)
{
    DiskGeometry geometry;
    APIRET rc = DiskGeometryOf(disk, &geometry);
    if (rc != NO_ERROR)
        return rc;
    *rba = CHSToRBA(*chs, geometry);
    return NO_ERROR;
}
