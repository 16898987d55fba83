// SPDX-License-Identifier: Apache-2.0
// The three access methods behind one shape, so a test can run the same case through
// each: runs are given as RBA and count in the method's own addressing, reads go
// without the lock requirement and writes with it, as the program calls them.
#ifndef KELMOR_TEST_KELMOR_ACCESS_METHODS_H
#define KELMOR_TEST_KELMOR_ACCESS_METHODS_H

#include <cstdint>

#include "backend_fixture.h"
#include "os2def.h"

namespace kelmortest {

struct AccessMethod {
    const char *name;
    char device;            // C: for the drive methods, disk 1 for ABS
    uint32_t diskSector;    // sector of disk 1 where the method's RBA 0 lies
    ULONG category;         // of its track calls; 0 for byte access
    uint32_t (*read)(char device, uint32_t rba, uint32_t count, void *buffer);
    uint32_t (*write)(char device, uint32_t rba, uint32_t count, const void *buffer);
};

extern const AccessMethod kLog1;
extern const AccessMethod kLog2;
extern const AccessMethod kAbs;
extern const AccessMethod kTrackMethods[2];
extern const AccessMethod kAllMethods[3];

}  // namespace kelmortest

#endif
