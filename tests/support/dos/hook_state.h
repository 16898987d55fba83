// SPDX-License-Identifier: Apache-2.0
// What the hooks know: the handles the machine has handed out (seen as the calls that
// made them passed through), the faults to inject, a pending lock refusal, the recording.
#ifndef TARVIN_HOOK_STATE_H
#define TARVIN_HOOK_STATE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "machine.h"
#include "machine_testing.h"

namespace dostesting {

struct TrackedHandle {
    char device = 0;  // as named when opened: a drive letter or a disk character
    bool physical = false;
    bool canRead = false;
    bool canWrite = false;
    uint64_t position = 0;  // DosOpen handles: the file pointer
};

// A medium is told by the address of its source text, which the machine keeps for the
// medium's lifetime; two attachments of one path stay two media, as in the machine.
using MediumSector = std::pair<const char *, uint64_t>;

struct HookState {
    std::mutex mutex;
    std::map<HFILE, TrackedHandle> handles;
    std::map<MediumSector, APIRET> faults;
    bool refuseNextLock = false;
    bool recording = false;
    std::vector<RecordedDeviceCall> recorded;
    std::atomic<bool> exitAfterJournal{false};
    uint64_t rangeLockOffset = 0;
    std::function<void()> beforeRangeLock;  // empty when none is armed
};

HookState &Hooks();

// The machine's description of a drive letter (either case) or disk character.
bool FindDevice(char name, MachineDevice *device);

// The code injected into any of `count` sectors from `first` of `device` (the device's
// own addressing), or 0. Takes the hooks' mutex.
APIRET InjectedFault(const MachineDevice &device, uint64_t first, uint64_t count);

}  // namespace dostesting

#endif
