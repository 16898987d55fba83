// SPDX-License-Identifier: Apache-2.0
// Reading a 16-sector run of drive C: through each access method of Kelmor, against two
// baselines over the same 8 KiB of the image file, all in the page cache and measured in
// the same run: a plain pread on a descriptor kept open, and open + pread + close, which
// is what a library call that opens its device afresh cannot go below. Each method's
// line carries "ratio_to_pread" and "ratio_to_open_pread_close": its time per run over
// each baseline's. The goal: method 2 at most 2, methods 1 and 3 at most 3 times
// open + pread + close.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk_images.h"
#include "kelmor.h"
#include "ratio_reporter.h"
#include "read_loop.h"
#include "machine.h"
#include "machine_testing.h"
#include "standard_disk_run.h"

namespace {

// The standard test disk, attached to the machine and read once so it is cached.
struct CachedDisk {
    CachedDisk()
    {
        testimg::MakeStandardDisk(image);
        if (MachineAttachDisk(image.c_str(), 0) != 0) {
            std::fprintf(stderr, "cannot attach %s\n", image.c_str());
            std::exit(1);
        }
        fd = open(image.c_str(), O_RDONLY);
        std::vector<unsigned char> warm(kRunBytes);
        if (fd < 0 || pread(fd, warm.data(), kRunBytes, off_t{kHiddenSectors + kStartRba} * kSectorSize) !=
                          static_cast<ssize_t>(kRunBytes)) {
            std::fprintf(stderr, "cannot read %s\n", image.c_str());
            std::exit(1);
        }
    }
    ~CachedDisk()
    {
        close(fd);
        MachineReset();
    }
    testimg::TempDir dir;
    std::string image = dir.file("disk.img");
    int fd = -1;
};

CachedDisk &Disk()
{
    static CachedDisk disk;
    return disk;
}

void BM_Pread(benchmark::State &state)
{
    const int fd = Disk().fd;
    ReadLoop(state, kRunBytes, [fd](unsigned char *buffer) {
        return pread(fd, buffer, kRunBytes, off_t{kHiddenSectors + kStartRba} * kSectorSize) ==
               static_cast<ssize_t>(kRunBytes);
    });
}

void BM_OpenPreadClose(benchmark::State &state)
{
    const std::string &image = Disk().image;
    ReadLoop(state, kRunBytes, [&image](unsigned char *buffer) {
        const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool read = pread(fd, buffer, kRunBytes, off_t{kHiddenSectors + kStartRba} * kSectorSize) ==
                          static_cast<ssize_t>(kRunBytes);
        close(fd);
        return read;
    });
}

void BM_Log1ReadSectors(benchmark::State &state)
{
    Disk();
    ReadLoop(state, kRunBytes, [](unsigned char *buffer) { return LOG1_ReadSectors('C', kStartRba, kRunSectors, buffer, 0) == 0; });
}

void BM_Log2ReadBytes(benchmark::State &state)
{
    Disk();
    ReadLoop(state, kRunBytes, [](unsigned char *buffer) {
        return LOG2_ReadBytes('C', kStartRba * kSectorSize, kRunBytes, buffer) == 0;
    });
}

void BM_AbsReadSectors(benchmark::State &state)
{
    Disk();
    ReadLoop(state, kRunBytes, [](unsigned char *buffer) {
        return ABS_ReadSectors('1', kHiddenSectors + kStartRba, kRunSectors, buffer, 0) == 0;
    });
}

// The baselines are registered first, so they are reported before the methods.
BENCHMARK(BM_Pread);
BENCHMARK(BM_OpenPreadClose);
BENCHMARK(BM_Log1ReadSectors);
BENCHMARK(BM_Log2ReadBytes);
BENCHMARK(BM_AbsReadSectors);

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        if (name == "BM_Pread" || name == "BM_OpenPreadClose")
            return {};
        return {{"BM_Pread", "ratio_to_pread"}, {"BM_OpenPreadClose", "ratio_to_open_pread_close"}};
    });
}
