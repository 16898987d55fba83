// DosBeep under the test driver: recorded, not sounded.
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

}  // namespace
}  // namespace pmtests
