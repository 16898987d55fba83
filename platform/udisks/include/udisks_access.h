// Opening a block device through the system's disk service (UDisks2 on the system
// D-Bus), so that the desktop's own permission agent asks the user. Never asks for a
// password itself and never runs anything as root.
#ifndef TARVIN_UDISKS_ACCESS_H
#define TARVIN_UDISKS_ACCESS_H

#include <string>

struct SystemDiskAccess {
    int fd = -1;           // the opened device, ours to close; -1 when not opened
    bool refused = false;  // the user or the system's policy said no
    std::string error;     // why not, when neither opened nor refused
};

// Asks for `path` read-only ("r") or for reading and writing ("rw", opened exclusively,
// so that nothing can mount the device while we write to it). Blocks until the user has
// answered the permission prompt.
SystemDiskAccess OpenThroughDiskService(const std::string &path, bool readOnly);

#endif
