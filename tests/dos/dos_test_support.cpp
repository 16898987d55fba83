// SPDX-License-Identifier: Apache-2.0
#include "dos_test_support.h"

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace dostest {

HeldInAnotherProcess::HeldInAnotherProcess(APIRET (*hold)(const std::string &image), const std::string &image)
{
    // Two pipes are used. The child writes the low byte of hold's result on ready, then blocks on
    // release until the destructor writes to it. Since the parent waits on ready, whatever hold
    // took is held by the time the constructor returns.
    int ready[2], release[2];
    // If pipe fails, child_ stays -1, so the destructor does nothing.
    if (pipe(ready) != 0 || pipe(release) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    child_ = fork();
    if (child_ == 0) {
        unsigned char rc = static_cast<unsigned char>(hold(image));
        char go;
        // _exit skips the atexit handlers and static destructors the child inherited from the test
        // process. Status 2 marks a failed pipe step.
        if (write(ready[1], &rc, 1) != 1 || read(release[0], &go, 1) != 1)
            _exit(2);
        _exit(0);
    }
    // 0xFF stands as the result when the child never reports.
    unsigned char rc = 0xFF;
    if (child_ < 0 || read(ready[0], &rc, 1) != 1)
        ADD_FAILURE() << "the holding process did not report";
    result_ = rc;
    release_ = release[1];
    // The parent keeps only release[1], the end the destructor writes to.
    for (int fd : {ready[0], ready[1], release[0]})
        close(fd);
}

HeldInAnotherProcess::~HeldInAnotherProcess()
{
    if (child_ <= 0)
        return;
    char go = 1;
    // This byte unblocks the child's read, letting it exit and drop what it held.
    EXPECT_EQ(write(release_, &go, 1), 1);
    close(release_);
    int status = 0;
    EXPECT_EQ(waitpid(child_, &status, 0), child_);
    // Exit status 0 means both pipe steps in the child succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<MachineDevice> ListDevices()
{
    std::vector<MachineDevice> devices(MachineDeviceCount());
    for (uint32_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(MachineQueryDevice(i, &devices[i]), 0u);
    return devices;
}

std::string DeviceSummary()
{
    std::ostringstream out;
    for (const MachineDevice &d : ListDevices())
        out << (out.tellp() ? " " : "") << d.name << ":" << d.startSector << "+" << d.sectorCount;
    return out.str();
}

APIRET Open(const char *name, ULONG mode, HFILE *handle)
{
    ULONG action = 0;
    return DosOpen(name, handle, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, mode, nullptr);
}

APIRET OpenDisk(char digit, HFILE *handle)
{
    // Three bytes: the digit, a colon and the terminator, for example "1:".
    char name[3] = {digit, ':', '\0'};
    USHORT value = 0;
    const APIRET rc = DosPhysicalDisk(INFO_GETIOCTLHANDLE, &value, sizeof value, name, sizeof name);
    *handle = value;
    return rc;
}

void CloseDisk(HFILE handle)
{
    USHORT value = USHORT(handle);
    EXPECT_EQ(DosPhysicalDisk(INFO_FREEIOCTLHANDLE, nullptr, 0, &value, sizeof value), 0u);
}

APIRET Ioctl(HFILE handle, ULONG category, ULONG function, void *data, ULONG dataLength, void *params,
             ULONG paramLength)
{
    // With no parameter packet given, a one-byte zero packet is passed instead of null. The
    // returned lengths in paramOut and dataOut are discarded.
    unsigned char zero = 0;
    if (!params) {
        params = &zero;
        paramLength = 1;
    }
    ULONG paramOut = paramLength, dataOut = dataLength;
    return DosDevIOCtl(handle, category, function, params, paramLength, &paramOut, data, dataLength, &dataOut);
}

std::vector<unsigned char> TrackPacket(uint16_t cylinder, uint16_t head, uint16_t first, uint16_t count,
                                       uint16_t tableSize)
{
    // Each table entry is 4 bytes: a sector number counting up from 1 and a size of 512. The
    // entries start at byte 9, after command byte 1 and the head, cylinder, first-sector and count
    // words.
    std::vector<unsigned char> p(TRACK_LAYOUT_HEADER_SIZE + 4u * tableSize, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        p[at] = uint8_t(v);
        p[at + 1] = uint8_t(v >> 8);
    };
    p[0] = 1;
    put16(1, head);
    put16(3, cylinder);
    put16(5, first);
    put16(7, count);
    for (uint16_t i = 0; i < tableSize; ++i) {
        put16(9 + 4u * i, uint16_t(i + 1));
        put16(11 + 4u * i, 512);
    }
    return p;
}

// Little-endian. Le32 joins two Le16 halves, the one at p + 2 being the high half.
uint16_t Le16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char *p) { return Le16(p) | (uint32_t(Le16(p + 2)) << 16); }

}  // namespace dostest
