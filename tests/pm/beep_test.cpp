// SPDX-License-Identifier: Apache-2.0
// DosBeep under the test driver: recorded, not sounded; and the real tone's way to
// ALSA, which the layer opens only when a tone is played.
#include <dlfcn.h>

#include "test_windows.h"

namespace pmtests {
namespace {

TEST(BeepTest, BeepsAreRecordedAndBadFrequenciesRefused)
{
    pmtest::ClearBeeps();
    EXPECT_EQ(DosBeep(2000, 100), 0u);
    EXPECT_EQ(DosBeep(10, 100), 395u);
    ASSERT_EQ(pmtest::Beeps().size(), 1u);
    EXPECT_EQ(pmtest::Beeps()[0].frequency, 2000u);
    EXPECT_EQ(pmtest::Beeps()[0].duration, 100u);
}

// The real tone, on a device or, on a machine without sound, as the bell: either way
// the call succeeds, and ALSA is in the process only from then on.
TEST(BeepTest, RealToneLoadsAlsaOnlyWhenPlayed)
{
    const auto alsaLoaded = [] {
        void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (library)
            dlclose(library);
        return library != nullptr;
    };
    EXPECT_FALSE(alsaLoaded()) << "no tone played yet";
    pmtest::SoundBeeps();
    EXPECT_EQ(DosBeep(2000, 10), 0u);
    EXPECT_EQ(DosBeep(10, 10), 395u);
    pmtest::RecordBeeps();
    EXPECT_TRUE(alsaLoaded());
}

}  // namespace
}  // namespace pmtests
