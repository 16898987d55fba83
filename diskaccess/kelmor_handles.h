// SPDX-License-Identifier: Apache-2.0
// Getting and giving back the handle every call works through. No handle outlives the
// call that took it; the results of giving one back are of no use and ignored.
#ifndef KELMOR_HANDLES_H
#define KELMOR_HANDLES_H

#include "doscalls.h"

namespace kelmor {

// Direct access to the whole drive, with the sharing each kind of use needs.
constexpr ULONG kOpenForReading = OPEN_FLAGS_DASD | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY;
constexpr ULONG kOpenForWriting = OPEN_FLAGS_DASD | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_WRITEONLY;
constexpr ULONG kOpenForGeometry = OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY;
static_assert(kOpenForReading == 0x8020 && kOpenForWriting == 0x8011 && kOpenForGeometry == 0x8040);

// What a call opens: a logical drive by its letter with an open mode (DosOpen, category
// 8), or a physical disk by its digit, '1' being the first (DosPhysicalDisk, category 9).
struct DeviceRequest {
    char name;
    bool disk;
    ULONG openMode;  // drives only
};

inline DeviceRequest Drive(char letter, ULONG openMode) { return {letter, false, openMode}; }
inline DeviceRequest Disk(char digit) { return {digit, true, 0}; }

// The device of one call, open from construction to destruction; existing devices only,
// never created.
class OpenDevice {
public:
    explicit OpenDevice(const DeviceRequest &request);
    ~OpenDevice();
    OpenDevice(const OpenDevice &) = delete;
    OpenDevice &operator=(const OpenDevice &) = delete;

    APIRET openResult() const { return openResult_; }
    bool isDisk() const { return disk_; }
    HFILE handle() const { return handle_; }
    ULONG category() const { return disk_ ? IOCTL_PHYSICALDISK : IOCTL_DISK; }

private:
    bool disk_;
    HFILE handle_ = 0;
    APIRET openResult_;
};

}  // namespace kelmor

#endif
