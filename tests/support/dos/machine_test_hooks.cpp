// SPDX-License-Identifier: Apache-2.0
// The hooks of machine_testing.h, on the tables the interposed calls keep.
#include "machine_testing.h"

#include "hook_state.h"

using namespace dostesting;

// An unknown device letter returns without recording anything. The key is the medium's source plus
// the device's absolute sector, so every device on that medium sees the fault. For example, with
// startSector 2048, sector 5 is stored as 2053.
void MachineTestInjectError(char device, uint32_t sector, APIRET code)
{
    MachineDevice d;
    if (!FindDevice(device, &d))
        return;
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.faults[{d.source, d.startSector + sector}] = code;
}

void MachineTestRefuseNextLock()
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.refuseNextLock = true;
}

// Starting a recording throws away calls recorded earlier, so a read-back holds only what came
// after this call.
void MachineTestStartRecording()
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.recording = true;
    hooks.recorded.clear();
}

// Hands back a copy taken under the lock, so the caller can inspect it while later calls keep
// appending.
std::vector<RecordedDeviceCall> MachineTestRecordedCalls()
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    return hooks.recorded;
}

// The open-handle table and the stored range-lock offset are left as they are. Only the action is
// disarmed.
void MachineTestClearHooks()
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.faults.clear();
    hooks.refuseNextLock = false;
    hooks.recording = false;
    hooks.recorded.clear();
    hooks.beforeRangeLock = nullptr;
}

void MachineTestExitAfterJournal()
{
    // MachineTestClearHooks does not reset this flag.
    Hooks().exitAfterJournal = true;
}

// A second call replaces any action armed earlier. Only one offset and one action are held at a
// time.
void MachineTestBeforeRangeLock(uint64_t offset, std::function<void()> action)
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    hooks.rangeLockOffset = offset;
    hooks.beforeRangeLock = std::move(action);
}

uint32_t MachineTestOpenHandleCount()
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    return uint32_t(hooks.handles.size());
}
