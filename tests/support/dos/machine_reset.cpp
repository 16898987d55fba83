// SPDX-License-Identifier: Apache-2.0
// MachineReset, in the tests' copy of libdoscalls.so only: between tests the machine
// detaches everything, which the program itself never does.
#include "machine_testing.h"

#include "machine_state.h"
#include "medium_attach.h"

using namespace dos;

extern "C" void MachineReset(void)
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    while (!machine.handles.empty())
        machine.closeHandle(machine.handles.begin()->first);
    machine.drives.clear();
    machine.disks.clear();
    machine.candidates.clear();
    machine.media.clear();
    AttachNotes().clear();
}
