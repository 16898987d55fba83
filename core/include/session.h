// SPDX-License-Identifier: Apache-2.0
// The program's one record of the user's selection, the view and the sector buffer.
#ifndef TARVIN_SESSION_H
#define TARVIN_SESSION_H

#include <cstdint>

#include "access_methods.h"
#include "pmwin.h"
#include "sector_run_limit.h"
#include "sector_size.h"

// View codes equal the menu command ids (kCmdView* of resources.h), so a command is
// stored as the view it shows; the user interface asserts that they agree.
constexpr int32_t kViewHex = 111;
constexpr int32_t kViewPartitionTable = 112;
constexpr int32_t kViewBootSector = 113;
constexpr int32_t kViewGpt = 114;
constexpr int32_t kViewExtendedBootSector = 115;

struct SessionState {
    unsigned char *sectorBuffer;   // 512 bytes between reads and saves
    uint32_t currentDrive;         // drive index (1 = A) for methods 1 and 2, disk number for 3
    uint32_t logicalDrive;
    uint32_t driveMap;             // bit 0 = A
    uint32_t physicalDisk;
    uint32_t diskCount;
    uint32_t startSector;
    uint32_t sectorCount;
    int32_t accessMethod;
    int32_t viewMode;
};

extern SessionState sessionState;

// The main frame and client; hwndFrame stays NULLHANDLE until the frame exists.
extern HWND hwndFrame;
extern HWND hwndClient;

// Fills logicalDrive, driveMap and diskCount from the operating system; 1 or 0.
int QueryDrives();

// Allocates the zeroed sector buffer and sets the defaults; 0 when the buffer
// cannot be allocated (nothing else is then set up).
int SetUpSessionState();
// Releases the sector buffer.
void ReleaseSessionState();

// Resizes the sector buffer keeping its leading bytes; 1 or 0 (buffer unchanged).
int ResizeSectorBuffer(uint32_t size);

#endif
