#include "machine_state.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace dos {

Medium::~Medium()
{
    if (directFd >= 0)
        ::close(directFd);
    if (fd >= 0)
        ::close(fd);
}

namespace {

int descriptorFolder = -1;

void ForgetDescriptorFolder()
{
    if (descriptorFolder >= 0)
        ::close(descriptorFolder);
    descriptorFolder = -1;
}

// Our own descriptors as a folder: reopening through it walks one name instead of four
// on every call. A forked child must not reach its parent's table: fork drops the folder
// there, and the child opens its own on first use, so no call pays for a getpid. Without
// that guarantee (the handler could not be registered) every reopen walks the path.
int OwnDescriptorFolder()
{
    static const bool forgottenInChildren = ::pthread_atfork(nullptr, nullptr, ForgetDescriptorFolder) == 0;
    if (!forgottenInChildren)
        return -1;
    if (descriptorFolder < 0)
        descriptorFolder = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return descriptorFolder;
}

}  // namespace

int Medium::reopen(int flags) const
{
    const int folder = OwnDescriptorFolder();
    if (folder < 0)
        return ::open(reopenPath().c_str(), flags);
    return ::openat(folder, std::to_string(fd).c_str(), flags);
}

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
            return 0;  // the caller still owns the descriptors and closes them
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
    // Closing the descriptions drops their share-mode and range locks with them.
    if (it->second.claimFd >= 0)
        ::close(it->second.claimFd);
    ::close(it->second.fd);
    handles.erase(it);
}

}  // namespace dos
