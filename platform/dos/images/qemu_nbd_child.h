// SPDX-License-Identifier: Apache-2.0
// qemu-nbd as Tarvin's own child, serving one image on a private Unix socket that only
// this process ever connects to. It never outlives Tarvin: it is killed when the thread
// that started it ends, and that thread lasts as long as the process.
#ifndef TARVIN_QEMU_NBD_CHILD_H
#define TARVIN_QEMU_NBD_CHILD_H

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "status.h"
#include "unique_fd.h"

struct nbd_handle;

namespace dos {

// The absolute path of a program found through PATH; "" when there is none.
std::string FindProgram(const std::string &name);

bool IsSameFile(const struct stat &a, const struct stat &b);

class QemuNbdChild {
public:
    QemuNbdChild() = default;
    ~QemuNbdChild();  // ends the child and waits for it
    QemuNbdChild(const QemuNbdChild &) = delete;
    QemuNbdChild &operator=(const QemuNbdChild &) = delete;

    // Starts qemu-nbd on `image` (an absolute canonical path) in `format`, read-only
    // when asked, and connects `handle` to it. 0, or a machine error code: the image
    // held by another program, qemu-nbd missing, or the server refusing for another
    // reason.
    Status start(nbd_handle *handle, const std::string &image, const char *format, bool readOnly);

    pid_t pid() const { return pid_; }

    // Whether the running child has `file` open: the image it serves is the one that
    // was told and checked, not a file put in its path since.
    bool holds(const struct stat &file) const;

    // Whether every block device and regular file the running child has open is one of
    // `files` (its own standard error aside): no device, and nothing put in the place
    // of a file since it was checked.
    bool holdsOnly(const std::vector<struct stat> &files) const;

private:
    Status refusal();  // why a started child refused, after it ended

    pid_t pid_ = -1;
    UniqueFd errors_;  // the child's standard error, kept in memory
};

}  // namespace dos

#endif
