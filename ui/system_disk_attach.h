// Attaching a disk by path, through the system's disk service where the user may not
// open it; and this machine's own disks for `--system`.
#ifndef TARVIN_SYSTEM_DISK_ATTACH_H
#define TARVIN_SYSTEM_DISK_ATTACH_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Attaches `path` with the machine's `flags`. A block device the user may not open is
// asked of the system's disk service, which asks the user for permission. 1 on success;
// 0 after a one-line message on `err` ("access to /dev/sdb refused by the system").
int AttachPath(const std::string &path, uint32_t flags, std::FILE *err);

// The device nodes of this machine's whole disks, in the machine's stable order.
std::vector<std::string> SystemDiskPaths();

// One line per disk of this machine: its node, size, model and serial.
void PrintSystemDisks(std::FILE *out);

#endif
