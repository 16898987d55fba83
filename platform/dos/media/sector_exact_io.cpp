// SPDX-License-Identifier: Apache-2.0
#include "sector_exact_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "file_io.h"

namespace dos {

namespace {

// Large transfers go in pieces, so the bounce buffer stays small; a multiple of every
// logical sector size a device may have.
constexpr size_t kPiece = size_t(1) << 20;

class BounceBuffer {
public:
    BounceBuffer()
    {
        if (::posix_memalign(&data_, kDirectMemoryAlignment, kPiece) != 0)
            data_ = nullptr;
    }
    ~BounceBuffer() { std::free(data_); }
    BounceBuffer(const BounceBuffer &) = delete;
    BounceBuffer &operator=(const BounceBuffer &) = delete;
    unsigned char *get() const { return static_cast<unsigned char *>(data_); }

private:
    void *data_ = nullptr;
};

// One piece of a transfer: the aligned span on the device and where the caller's bytes
// lie inside it.
struct Piece {
    uint64_t spanStart;
    size_t span;
    size_t lead;
    size_t take;
};

Piece NextPiece(uint32_t alignment, uint64_t offset, size_t count)
{
    Piece p;
    p.spanStart = offset / alignment * alignment;
    p.lead = size_t(offset - p.spanStart);
    const size_t wanted = (p.lead + count + alignment - 1) / alignment * alignment;
    p.span = std::min(kPiece, wanted);
    p.take = std::min(count, p.span - p.lead);
    return p;
}

}  // namespace

Status ReadSectorExact(int fd, uint32_t alignment, uint64_t offset, void *buffer, size_t count)
{
    BounceBuffer bounce;
    if (!bounce.get())
        return Status::Errno(ENOMEM);
    auto *out = static_cast<unsigned char *>(buffer);
    while (count > 0) {
        const Piece p = NextPiece(alignment, offset, count);
        if (int rc = ReadFully(fd, bounce.get(), p.span, p.spanStart))
            return Status::Errno(rc);
        std::memcpy(out, bounce.get() + p.lead, p.take);
        out += p.take;
        offset += p.take;
        count -= p.take;
    }
    return Status::Ok();
}

Status WriteSectorExact(int fd, uint32_t alignment, uint64_t offset, const void *buffer, size_t count)
{
    BounceBuffer bounce;
    if (!bounce.get())
        return Status::Errno(ENOMEM);
    const auto *in = static_cast<const unsigned char *>(buffer);
    while (count > 0) {
        const Piece p = NextPiece(alignment, offset, count);
        // Only a piece that covers part of a logical sector needs that sector's bytes.
        if (p.lead != 0 || p.take != p.span) {
            if (int rc = ReadFully(fd, bounce.get(), p.span, p.spanStart))
                return Status::Errno(rc);
        }
        std::memcpy(bounce.get() + p.lead, in, p.take);
        if (int rc = WriteFully(fd, bounce.get(), p.span, p.spanStart))
            return Status::Errno(rc);
        in += p.take;
        offset += p.take;
        count -= p.take;
    }
    return Status::Ok();
}

}  // namespace dos
