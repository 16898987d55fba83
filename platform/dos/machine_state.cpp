#include "machine_state.h"

#include <fcntl.h>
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

// Our own descriptors as a folder: reopening through it walks one name instead of four
// on every call. Opened again in a forked child, which must not reach its parent's table.
int OwnDescriptorFolder()
{
    static int folder = -1;
    static pid_t owner = 0;
    const pid_t self = ::getpid();
    if (folder < 0 || owner != self) {
        if (folder >= 0)
            ::close(folder);
        folder = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
        owner = self;
    }
    return folder;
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
