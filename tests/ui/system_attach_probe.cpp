// SPDX-License-Identifier: Apache-2.0
// Attaches one disk the way the program does (through the system's disk service where
// the user may not open it), then writes 512 bytes of 0xA5 to sector 1 of drive C:.
// Run by the system access tests as a user without access to the device.
// Exit status: 0 written, 2 not attached, 3 not written.
#include <cstdio>
#include <cstring>
#include <vector>

#include "doscalls.h"
#include "machine.h"
#include "system_disk_attach.h"

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const bool readOnly = argc > 2 && std::strcmp(argv[2], "--read-only") == 0;
    if (!AttachPath(argv[1], readOnly ? MACHINE_READ_ONLY : 0, stderr))
        return 2;
    HFILE drive = 0;
    ULONG action = 0;
    APIRET rc = DosOpen("C:", &drive, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0x8011, nullptr);
    std::vector<unsigned char> sector(512, 0xA5);
    ULONG moved = 0;
    if (rc == NO_ERROR)
        rc = DosSetFilePtr(drive, 512, FILE_BEGIN, &moved);
    if (rc == NO_ERROR)
        rc = DosWrite(drive, sector.data(), 512, &moved);
    if (drive)
        DosClose(drive);
    std::printf("write: %u\n", unsigned(rc));
    return rc == NO_ERROR ? 0 : 3;
}
