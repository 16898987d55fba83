// The hooks of machine_testing.h: injected faults, a refused lock, recorded device calls.
#include "machine_testing.h"

#include "device_name.h"
#include "journal.h"
#include "machine_state.h"

using namespace dos;

// The code is stored against the medium's own sector, the device's start plus `sector`; a letter
// that does not parse, or one with nothing attached, is ignored.
void MachineTestInjectError(char device, uint32_t sector, APIRET code)
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    // ParseDeviceName takes an "X:" string, so the bare letter or digit is given a colon and a
    // terminator.
    const char name[3] = {device, ':', '\0'};
    DeviceName parsed;
    if (!ParseDeviceName(name, &parsed))
        return;
    const Device *d = parsed.isDisk ? machine.findDisk(parsed.name) : machine.findDrive(parsed.name);
    if (d)
        d->medium->injectedErrors[d->start + sector] = code;
}

void MachineTestRefuseNextLock()
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    machine.refuseNextLock = true;
}

void MachineTestStartRecording()
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    machine.recording = true;
    machine.recorded.clear();
}

// The list is returned by value under the mutex, so the caller can read it while later calls go on
// recording.
std::vector<RecordedDeviceCall> MachineTestRecordedCalls()
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    return machine.recorded;
}

void MachineTestClearHooks()
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    // Every medium's injected faults go, along with the lock refusal and the recording.
    for (auto &medium : machine.media)
        medium->injectedErrors.clear();
    machine.refuseNextLock = false;
    machine.recording = false;
    machine.recorded.clear();
}

void MachineTestExitAfterJournal()
{
    ExitAfterNextJournalEntry();
}

uint32_t MachineTestOpenHandleCount()
{
    MachineState &machine = Machine();
    std::lock_guard<std::mutex> guard(machine.mutex);
    return uint32_t(machine.handles.size());
}
