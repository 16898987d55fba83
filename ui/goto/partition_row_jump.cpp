// SPDX-License-Identifier: Apache-2.0
#include "partition_row_jump.h"

#include <cstdio>

#include "machine.h"
#include "machine_read.h"
#include "run_reading.h"
#include "overlay_window.h"
#include "run_position.h"
#include "session.h"

namespace {

// Where the view draws its four rows: the first row's text ends 110 pels below the
// top, each next one 15 pels further down.
constexpr int kFirstRowBottom = 110;
constexpr int kRowStep = 15;
constexpr uint32_t kTableOffset = 446;
constexpr uint32_t kEntrySize = 16;

// The row Enter reads: the last one clicked, at first the first one in use.
int chosenRow = -1;

uint32_t Le32(const unsigned char *bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
}

bool IsExtendedType(unsigned char type)
{
    return type == 0x05 || type == 0x0F || type == 0x85;
}

// The extended partition's first sector on `disk`, from the disk's MBR; 0 when the
// MBR cannot be read or names none.
uint64_t ExtendedStartOnDisk(uint32_t disk)
{
    char name[16];
    std::snprintf(name, sizeof name, "%u:", disk);
    MachineReader *reader = nullptr;
    if (MachineOpenReader(name, &reader, nullptr) != 0)
        return 0;
    unsigned char mbr[512];
    const bool read = MachineReadSectors(reader, 0, 1, mbr, nullptr) == 0;
    MachineCloseReader(reader);
    if (!read || mbr[510] != 0x55 || mbr[511] != 0xAA)
        return 0;
    for (int row = 0; row < 4; ++row) {
        const unsigned char *entry = mbr + kTableOffset + row * kEntrySize;
        if (IsExtendedType(entry[4]))
            return Le32(entry + 8);
    }
    return 0;
}

// The drive that starts at `diskSector` of `disk`, as its index for the session (1 = A).
uint32_t DriveStartingAt(uint32_t disk, uint64_t diskSector)
{
    for (uint32_t i = 0; i < MachineDeviceCount(); ++i) {
        MachineDevice d = {};
        if (MachineQueryDevice(i, &d) == 0 && !d.isPhysicalDisk && d.disk == disk && d.startSector == diskSector &&
            d.name >= 'A' && d.name <= 'Z')
            return uint32_t(d.name - 'A' + 1);
    }
    return 0;
}

// A disk shows the partition's first sector on the disk. An entry counts from the
// sector its table is in, but an EBR's link to the next EBR counts from the extended
// partition's start. A drive changes to the drive the partition makes, if the
// machine has one there; else the disk is read at that sector.
void ReadPartitionOfRow(int row)
{
    if (row < 0 || sessionState.sectorBuffer == nullptr)
        return;
    const unsigned char *entry = sessionState.sectorBuffer + kTableOffset + row * kEntrySize;
    if (entry[4] == 0 || Le32(entry + 12) == 0)
        return;
    const RunDevice device = FindRunDevice(sessionState.currentDrive, sessionState.accessMethod);
    const uint64_t tableOnDisk = (device.isDisk ? 0 : device.startOnDisk) + sessionState.startSector;
    uint64_t base = tableOnDisk;
    if (IsExtendedType(entry[4]) && tableOnDisk != 0 && device.disk != 0)
        if (const uint64_t extended = ExtendedStartOnDisk(device.disk))
            base = extended;
    const uint64_t onDisk = base + Le32(entry + 8);
    if (!device.isDisk) {
        if (const uint32_t drive = DriveStartingAt(device.disk, onDisk)) {
            sessionState.logicalDrive = drive;
            sessionState.currentDrive = drive;
            sessionState.startSector = 0;
            ReadRunAndShowHex(hwndClient);
            return;
        }
        if (device.disk == 0)
            return;
        sessionState.physicalDisk = device.disk;
        sessionState.currentDrive = device.disk;
        sessionState.accessMethod = kMethodTrackPhysical;
    }
    if (onDisk >= kReachableSectors)
        return;
    sessionState.startSector = uint32_t(onDisk);
    ReadRunAndShowHex(hwndClient);
}

int FirstRowInUse()
{
    for (int row = 0; row < 4 && sessionState.sectorBuffer != nullptr; ++row) {
        const unsigned char *entry = sessionState.sectorBuffer + kTableOffset + row * kEntrySize;
        if (entry[4] != 0 && Le32(entry + 12) != 0)
            return row;
    }
    return -1;
}

MRESULT PartitionViewProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (sessionState.viewMode == kViewPartitionTable) {
        if (msg == WM_BUTTON1DOWN) {
            RECTL rect;
            WinQueryWindowRect(window, &rect);
            chosenRow = PartitionRowAt(rect.yTop - rect.yBottom, SHORT2FROMMP(mp1));
            ReadPartitionOfRow(chosenRow);
            return 0;
        }
        if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_ENTER) {
            ReadPartitionOfRow(chosenRow >= 0 ? chosenRow : FirstRowInUse());
            return 0;
        }
    }
    return OverlayWindowProc(window, msg, mp1, mp2);
}

}  // namespace

int PartitionRowAt(int height, int fromBottom)
{
    const int depth = height - fromBottom;
    for (int row = 0; row < 4; ++row)
        if (depth > kFirstRowBottom - kRowStep + row * kRowStep && depth <= kFirstRowBottom + row * kRowStep)
            return row;
    return -1;
}

void TakePartitionRowClicks(HWND partitionView)
{
    WinSubclassWindow(partitionView, PartitionViewProc);
}
