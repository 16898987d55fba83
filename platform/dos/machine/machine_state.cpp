// SPDX-License-Identifier: Apache-2.0
#include "machine_state.h"

namespace dos {

MachineState &Machine()
{
    static MachineState state;
    return state;
}

const Device *MachineState::findDrive(char letter) const
{
    for (const Device &d : drives)
        if (d.name == letter)
            return &d;
    return nullptr;
}

const Device *MachineState::findDisk(char digit) const
{
    for (const Device &d : disks)
        if (d.name == digit)
            return &d;
    return nullptr;
}

HFILE MachineState::addHandle(Handle handle)
{
    // Disk handles travel as 16-bit numbers, so every handle stays below 65536.
    for (HFILE h = 1; h <= 0xFFFF; ++h) {
        if (handles.count(h) != 0)
            continue;
        try {
            handles.emplace(h, std::move(handle));
        } catch (...) {
            return 0;  // the descriptors close with `handle`
        }
        return h;
    }
    return 0;
}

void MachineState::closeHandle(HFILE h)
{
    auto it = handles.find(h);
    if (it == handles.end())
        return;
    // Closing the descriptions (the claim first) drops their share-mode and range locks
    // with them.
    handles.erase(it);
}

}  // namespace dos
