// SPDX-License-Identifier: Apache-2.0
#include "hook_state.h"

#include <cctype>

namespace dostesting {

// The function-local static is built on first use, and every hook shares this one state.
HookState &Hooks()
{
    static HookState state;
    return state;
}

bool FindDevice(char name, MachineDevice *device)
{
    // Letters are upper-cased so that 'c' and 'C' find the same drive; disk characters are
    // compared as they are.
    const char wanted = std::isalpha(static_cast<unsigned char>(name)) ? char(std::toupper(name)) : name;
    const uint32_t count = MachineDeviceCount();
    for (uint32_t i = 0; i < count; ++i)
        if (MachineQueryDevice(i, device) == NO_ERROR && device->name == wanted)
            return true;
    return false;
}

// Faults are keyed by medium and absolute sector, so the device-relative first is shifted by the
// device's start. lower_bound finds the first fault at or after start on the same medium, and that
// fault counts only if it lies below start+count. For example, a device at sector 63 with first 10
// and count 4 covers sectors 73 to 76: a fault at 76 hits, one at 77 does not.
APIRET InjectedFault(const MachineDevice &device, uint64_t first, uint64_t count)
{
    HookState &hooks = Hooks();
    std::lock_guard<std::mutex> guard(hooks.mutex);
    const uint64_t start = device.startSector + first;
    auto fault = hooks.faults.lower_bound({device.source, start});
    if (fault != hooks.faults.end() && fault->first.first == device.source && fault->first.second < start + count)
        return fault->second;
    return NO_ERROR;
}

}  // namespace dostesting
