// SPDX-License-Identifier: Apache-2.0
// The conformance suite runs over every backend a disk can come from: an image file, the
// demo machine in memory, and the same image on a loop device. In each, drive C: is a
// FAT16 primary partition at sector 63 of disk 1, which has 255 heads and 63 sectors
// per track.
#ifndef KELMOR_TEST_BACKEND_FIXTURE_H
#define KELMOR_TEST_BACKEND_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk_images.h"
#include "loop_device.h"
#include "sector_size.h"

namespace kelmortest {

using testimg::LoopDevice;
using testimg::Mount;

using Bytes = std::vector<unsigned char>;

constexpr char kDriveC = 'C';
constexpr char kDisk1 = '1';
constexpr char kMissingDrive = 'Q';
constexpr char kMissingDisk = '9';
constexpr uint32_t kHiddenSectorsC = 63;
constexpr uint32_t kHeads = 255;
constexpr uint32_t kSectorsPerTrack = 63;

enum class Backend { ImageFile, DemoMachine, LoopDevice };
std::string BackendName(const testing::TestParamInfo<Backend> &info);

class BackendTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Attaches the disk (or the demo machine, afresh) again with these flags; false when
    // that fails.
    bool Reattach(uint32_t flags);
    // Size of a drive or disk as the machine has it.
    uint32_t SectorCount(char device) const;
    // Sectors of disk 1 as they lie on the medium: straight from the image where there
    // is one, else through the disk's category 9 reads.
    Bytes DiskSectors(uint32_t sector, uint32_t count) const;

private:
    testimg::TempDir dir_;
    std::string image_;
    std::unique_ptr<LoopDevice> loop_;
};

// count sectors of bytes that differ from sector to sector and from seed to seed.
Bytes Pattern(uint32_t sectors, unsigned seed);

}  // namespace kelmortest

#endif
