// SPDX-License-Identifier: Apache-2.0
#include "session.h"

#include <cstdlib>

#include "doscalls.h"

SessionState sessionState = {};
HWND hwndFrame = NULLHANDLE;
HWND hwndClient = NULLHANDLE;

int QueryDrives()
{
    ULONG currentDisk = 0;
    ULONG driveMap = 0;
    if (DosQueryCurrentDisk(&currentDisk, &driveMap) != NO_ERROR)
        return 0;
    sessionState.logicalDrive = currentDisk;
    sessionState.driveMap = driveMap;

    uint16_t diskCount = 0;
    if (DosPhysicalDisk(INFO_COUNT_PARTITIONABLE_DISKS, &diskCount, sizeof diskCount, nullptr, 0) != NO_ERROR)
        return 0;
    sessionState.diskCount = diskCount;
    return 1;
}

int SetUpSessionState()
{
    auto *buffer = static_cast<unsigned char *>(std::calloc(1, kSectorSize));
    if (buffer == nullptr)
        return 0;
    sessionState = SessionState{};
    sessionState.sectorBuffer = buffer;

    // A failed query leaves its values at 0; the program still runs, with no drives.
    QueryDrives();

    // The first window shows what a user most often wants: sector 0 of drive C: (the
    // query's current drive is overridden), through the byte access, which every drive
    // supports, as a hex dump. Disk 1 waits for a switch to the physical disks.
    sessionState.physicalDisk = 1;
    sessionState.currentDrive = 3;
    sessionState.logicalDrive = sessionState.currentDrive;
    sessionState.startSector = 0;
    sessionState.sectorCount = 1;
    sessionState.accessMethod = kMethodBytesLogical;
    sessionState.viewMode = kViewHex;
    return 1;
}

void ReleaseSessionState()
{
    std::free(sessionState.sectorBuffer);
    sessionState.sectorBuffer = nullptr;
}

int ResizeSectorBuffer(uint32_t size)
{
    // realloc of 0 bytes would free the buffer; the buffer must never go away here.
    if (size == 0)
        return 0;
    void *resized = std::realloc(sessionState.sectorBuffer, size);
    if (resized == nullptr)
        return 0;
    sessionState.sectorBuffer = static_cast<unsigned char *>(resized);
    return 1;
}
