// Attaching a medium whose first sectors are anything at all: partition tables with
// extended chains that loop, link past the end, overlap or nest. The machine lists
// what it made, every device reads its first and last sector, and the reset frees it.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kelmor.h"
#include "machine.h"

namespace {

constexpr uint32_t kSectorSize = 512;
// 2,048 sectors: large enough for a few partitions, small enough that links land inside.
constexpr off_t kImageSize = 1024 * 1024;

// One scratch image for the whole run, rewritten for each input.
const std::string &ImagePath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/tarvin-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        return std::string(folder) + "/disk.img";
    }();
    return path;
}

void WriteImage(const uint8_t *data, size_t size)
{
    const int fd = open(ImagePath().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    const size_t taken = size < size_t(kImageSize) ? size : size_t(kImageSize);
    if (ftruncate(fd, kImageSize) != 0 || pwrite(fd, data, taken, 0) != ssize_t(taken))
        std::abort();
    close(fd);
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
    WriteImage(data, size);
    if (MachineAttachDisk(ImagePath().c_str(), MACHINE_READ_ONLY) == 0) {
        const uint32_t count = MachineDeviceCount();
        for (uint32_t i = 0; i < count; ++i) {
            MachineDevice device{};
            if (MachineQueryDevice(i, &device) != 0)
                std::abort();
            ReadSector(device, 0);
            if (device.sectorCount > 0)
                ReadSector(device, device.sectorCount - 1);
        }
    }
    MachineReset();
    return 0;
}
