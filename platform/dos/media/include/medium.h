// SPDX-License-Identifier: Apache-2.0
// A medium: what a disk or a volume lives on. The services above it (share modes, range
// locks, bounds, the journal, sector-exact transfers) are written once against this
// interface; each kind of medium (image file, block device, memory disk of the demo
// machine) is one implementation of it.
#ifndef TARVIN_MEDIUM_H
#define TARVIN_MEDIUM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "sector_size.h"
#include "status.h"
#include "unique_fd.h"

namespace dos {

class Medium {
public:
    explicit Medium(std::string source) : source(std::move(source)) {}
    virtual ~Medium() = default;
    Medium(const Medium &) = delete;
    Medium &operator=(const Medium &) = delete;

    const std::string source;  // the attached path, or a demo disk's description
    uint64_t sectors = 0;      // in 512-byte sectors, whatever the medium's own unit
    uint64_t tailBytes = 0;    // bytes after the last whole 512-byte sector, which nothing reaches
    bool readOnly = false;
    bool sectorSizeDeclared = false;  // the user said the unit: where a GPT header stands does not
    std::string journalIdentity;  // filled in by the journal on first use; "" until then

    // What kind of medium this is, as `--list` names it.
    virtual const char *kind() const = 0;

    // The unit the medium is read and written in, and its partition tables count in.
    virtual uint32_t logicalSectorSize() const { return kSectorSize; }

    // A new open file description for one handle or one write, writable unless the
    // medium is read-only: share modes, range locks and write intents are taken on it and
    // so tell its holder apart from every other.
    virtual Status openDescription(UniqueFd *description) const = 0;

    // Data moved through a description from openDescription, all or nothing. The range
    // lies inside the medium (the caller checks).
    virtual Status read(int description, uint64_t offset, void *buffer, size_t count) = 0;
    virtual Status write(int description, uint64_t offset, const void *buffer, size_t count) = 0;
    // Makes what was written through the description durable.
    virtual Status flush(int description) = 0;

    // Long sequential reads, for going through the whole medium (a search): a read-only
    // description of their own, no share mode taken on it. `direct` says that readLong
    // goes around the page cache on it.
    virtual Status openLongReadDescription(UniqueFd *description, bool *direct) const
    {
        *direct = false;
        return openDescription(description);
    }
    // All or nothing, like read, through a description from openLongReadDescription.
    virtual Status readLong(int description, bool direct, uint64_t offset, void *buffer, size_t count)
    {
        (void)direct;
        return read(description, offset, buffer, count);
    }

    // The medium's own bytes, for attaching and the journal.
    virtual Status readAt(uint64_t offset, void *buffer, size_t count) = 0;

    // False when the medium no longer reaches `end` (an image file cut short since it
    // was attached): a write there would grow it back.
    virtual bool reaches(uint64_t end) const { return end <= sectors * kSectorSize; }

    // A descriptor libblkid can probe for the medium's partition table.
    virtual int probeDescriptor() const = 0;

    // Which medium this is beyond its name, for the journal; "" when it cannot be told.
    virtual std::string identity() const = 0;

    // Whether writes are worth journaling: a memory disk is lost at exit anyway.
    virtual bool journaled() const { return true; }

    // The heads and sectors per track the driver reports; false when it reports none.
    virtual bool driverGeometry(uint32_t *heads, uint32_t *sectorsPerTrack) const
    {
        (void)heads;
        (void)sectorsPerTrack;
        return false;
    }

    // Block devices only: the kernel's device, whose partitions a write must claim, and
    // the node through which the whole device is claimed. 0 and "" for other media.
    virtual dev_t kernelDevice() const { return 0; }
    virtual std::string claimNode() const { return ""; }
};

}  // namespace dos

#endif
