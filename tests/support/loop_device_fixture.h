// SPDX-License-Identifier: Apache-2.0
// A fixture base for tests on a real block device: the standard disk image, made afresh
// in a temporary folder of the fixture's, on a loop device for each test; the test
// skips, saying why, where the machine gives no loop device. Base is the suite's own
// fixture.
#ifndef TARVIN_TEST_LOOP_DEVICE_FIXTURE_H
#define TARVIN_TEST_LOOP_DEVICE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "disk_images.h"
#include "loop_device.h"

namespace testimg {

template <class Base = ::testing::Test>
class StandardDiskOnLoopDevice : public Base {
protected:
    // After the suite's own set-up; a test that adds its own checks after this returns
    // when ::testing::Test::IsSkipped().
    void SetUp() override
    {
        Base::SetUp();
        MakeStandardDisk(image);
        std::string whyNot;
        device = LoopDevice::Attach(image, &whyNot);
        if (!device)
            GTEST_SKIP() << whyNot;
        loop = device->path();
    }
    // The suite lets go of the device first.
    void TearDown() override
    {
        Base::TearDown();
        device.reset();
    }

    TempDir folder;
    const std::string image = folder.file("disk.img");
    std::unique_ptr<LoopDevice> device;
    std::string loop;  // the device's path
};

}  // namespace testimg

#endif
