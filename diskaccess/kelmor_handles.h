// Getting and giving back the handles every call works through. No handle outlives
// the call that took it; the results of giving one back are of no use and ignored.
#ifndef KELMOR_HANDLES_H
#define KELMOR_HANDLES_H

#include "doscalls.h"

namespace kelmor {

// Direct access to the whole drive, with the sharing each kind of use needs.
constexpr ULONG kOpenForReading = OPEN_FLAGS_DASD | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY;
constexpr ULONG kOpenForWriting = OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_WRITEONLY;
constexpr ULONG kOpenForGeometry = OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY;
static_assert(kOpenForReading == 0x8020 && kOpenForWriting == 0x8011 && kOpenForGeometry == 0x8040);

// A logical drive by its letter; existing drives only, never created.
APIRET OpenDrive(char letter, ULONG openMode, HFILE *drive);
void CloseDrive(HFILE drive);

// A physical disk by its digit ('1' is the first disk), for category 9 calls.
APIRET OpenDisk(char digit, USHORT *disk);
void ReleaseDisk(USHORT disk);

}  // namespace kelmor

#endif
