// SPDX-License-Identifier: Apache-2.0
// Built by ctest with the include paths of tarvinui: the machine's public API is
// reachable, so the failure of its twin below means what it says.
#include "machine.h"
#include "machine_journal.h"

int UiSeesTheMachineApi()
{
    return MachineDeviceCount() != 0;
}
