// SPDX-License-Identifier: Apache-2.0
// Attaching a medium whose sectors are anything at all: partition tables with extended
// chains that loop, link past the end, overlap or nest; GPTs with a damaged or missing
// primary or backup, whose entries end before they start or wrap; images of 4096-byte
// sectors, declared or found. The machine lists what it made, every device reads its
// first and last sector, and the reset frees it.
//
// The input lays out a sparse image, so that a short input reaches its last sector and
// links far into it:
//   byte 0      bits 0-1: the sector size said (none, 4096, 512, none); bits 2-7: the
//               image's size, (value + 1) x 16 KiB, from 16 KiB to 1 MiB
//   then pieces, each a 16-bit little-endian sector number (with bit 15 set: counted
//               back from the last sector), a 16-bit length, and that many bytes (cut
//               at the end of the input and of the image)
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kelmor.h"
#include "machine.h"
#include "machine_testing.h"
#include "sector_size.h"

namespace {

constexpr uint64_t kSizeStep = 16 * 1024;

// One memory file for the whole run, rewritten for each input: nothing is left behind
// in a folder when the run ends or crashes.
int ImageFile()
{
    static const int fd = [] {
        const int created = memfd_create("tarvin-fuzz-disk", MFD_CLOEXEC);
        if (created < 0)
            std::abort();
        return created;
    }();
    return fd;
}

const std::string &ImagePath()
{
    static const std::string path = "/proc/self/fd/" + std::to_string(ImageFile());
    return path;
}

uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// The flags the input's first byte says; the image laid out from the rest.
uint32_t WriteImage(const uint8_t *data, size_t size)
{
    const int fd = ImageFile();
    const uint8_t mode = size > 0 ? data[0] : 0;
    const uint64_t bytes = (uint64_t(mode >> 2) + 1) * kSizeStep;
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, off_t(bytes)) != 0)
        std::abort();
    const uint64_t sectors = bytes / kSectorSize;
    size_t at = 1;
    while (at + 4 <= size) {
        const uint16_t where = Le16(data + at);
        const uint64_t sector = (where & 0x8000) ? sectors - 1 - (where & 0x7FFF) % sectors : where % sectors;
        const uint64_t offset = sector * kSectorSize;
        size_t length = Le16(data + at + 2);
        at += 4;
        if (length > size - at)
            length = size - at;
        if (length > bytes - offset)
            length = size_t(bytes - offset);
        if (pwrite(fd, data + at, length, off_t(offset)) != ssize_t(length))
            std::abort();
        at += length;
    }
    switch (mode & 3) {
    case 1: return MACHINE_SECTOR_SIZE_4096;
    case 2: return MACHINE_SECTOR_SIZE_512;
    default: return 0;
    }
}

// Through every method the device has: a drive's track calls follow the geometry its
// boot sector and table claim, however odd.
void ReadSector(const MachineDevice &device, uint64_t sector)
{
    unsigned char buffer[kSectorSize];
    if (sector > UINT32_MAX)
        return;
    if (device.isPhysicalDisk) {
        ABS_ReadSectors(device.name, uint32_t(sector), 1, buffer, 0);
        return;
    }
    LOG1_ReadSectors(device.name, uint32_t(sector), 1, buffer, 0);
    if (sector * kSectorSize <= UINT32_MAX - kSectorSize)
        LOG2_ReadBytes(device.name, uint32_t(sector * kSectorSize), kSectorSize, buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint32_t sectorSize = WriteImage(data, size);
    // Said raw: content that reads as a qcow2 or VMDK would start a qemu-nbd child for
    // each run, whose socket folder a crash would leave behind.
    if (MachineAttachDisk(ImagePath().c_str(), MACHINE_READ_ONLY | MACHINE_FORMAT_RAW | sectorSize) == 0) {
        const uint32_t count = MachineDeviceCount();
        for (uint32_t i = 0; i < count; ++i) {
            MachineDevice device{};
            if (MachineQueryDevice(i, &device) != 0)
                std::abort();
            ReadSector(device, 0);
            if (device.sectorCount > 0)
                ReadSector(device, device.sectorCount - 1);
        }
        const uint32_t notes = MachineNoteCount();
        for (uint32_t i = 0; i < notes; ++i) {
            MachineNote note{};
            if (MachineQueryNote(i, &note) != 0 || !note.text)
                std::abort();
        }
    }
    MachineReset();
    return 0;
}
