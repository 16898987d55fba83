// SPDX-License-Identifier: Apache-2.0
// What tests do to the machine that the program never does. MachineReset is in the
// tests' copy of libdoscalls.so (doscalls_testing). The hooks after it are the
// test-support library dostesting: it stands between the test program (and Kelmor in it)
// and libdoscalls.so by defining the disk services' calls in the test executable, which
// the dynamic linker prefers. The shipped libraries know nothing of either.
#ifndef TARVIN_MACHINE_TESTING_H
#define TARVIN_MACHINE_TESTING_H

#include <cstdint>
#include <functional>
#include <vector>

#include "doscalls.h"

// Detaches everything and closes every handle: the machine as before the first attach.
// The strings the machine handed out go with it.
extern "C" DOSCALLS_API void MachineReset(void);

// One DosDevIOCtl as the device saw it.
struct RecordedDeviceCall {
    HFILE handle;
    ULONG category;
    ULONG function;
    std::vector<unsigned char> params;  // the parameter packet, paramLengthMax bytes
    const void *data;                   // the data area the caller passed
    ULONG dataLength;                   // its dataLengthMax
    APIRET result;
};

// `device` is a drive letter or a disk character ('0' + number); `sector` is counted
// in that device's own addressing. Every later transfer (byte or track) that touches
// the sector fails with `code` and moves nothing; other devices on the same medium see
// the fault at the same physical sector. MachineReset drops the faults with the media.
void MachineTestInjectError(char device, uint32_t sector, APIRET code);
// The next lock request (category 8 or 9, function 0x00) is refused with 108.
void MachineTestRefuseNextLock();
// Start recording every DosDevIOCtl afresh; read them back in call order.
void MachineTestStartRecording();
std::vector<RecordedDeviceCall> MachineTestRecordedCalls();
// Remove injected errors, a pending lock refusal, the recording and an armed action.
void MachineTestClearHooks();
// The crash between a journal entry and its disk write: the next write whose journal
// entry is durable ends the process with this status before the write reaches the
// medium. Run it in a forked child.
constexpr int kMachineTestJournalExitStatus = 77;
void MachineTestExitAfterJournal();
// Runs `action` once, just before the next write whose run starts at byte `offset` of its
// medium takes its range lock: what `action` writes lands after every check made before
// the lock and before every check made under it.
void MachineTestBeforeRangeLock(uint64_t offset, std::function<void()> action);
// Number of handles currently open (DosOpen and DosPhysicalDisk), to show that none leaks.
uint32_t MachineTestOpenHandleCount();

#endif
