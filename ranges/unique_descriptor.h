// SPDX-License-Identifier: Apache-2.0
// A file descriptor closed when it goes.
#ifndef TARVIN_UNIQUE_DESCRIPTOR_H
#define TARVIN_UNIQUE_DESCRIPTOR_H

#include <unistd.h>

namespace sectorrange {

// Owns at most one descriptor, with -1 meaning none. Copying is deleted so that two owners never
// close the same descriptor.
class UniqueDescriptor {
public:
    explicit UniqueDescriptor(int fd = -1) : fd_(fd) {}
    ~UniqueDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UniqueDescriptor(const UniqueDescriptor &) = delete;
    UniqueDescriptor &operator=(const UniqueDescriptor &) = delete;

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Closes the descriptor it holds before taking the new one, so reset(-1) simply closes it.
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Gives up ownership without closing, so the caller can close the descriptor itself and check
    // the result.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace sectorrange

#endif
