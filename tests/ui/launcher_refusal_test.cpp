// SPDX-License-Identifier: Apache-2.0
// Started from a launcher, the refusal of a DISK goes into a message box: when the box is
// wanted, and what it says. The box itself under a real X server is checked by
// window_manager_check.sh.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "pm_testing.h"
#include "program.h"

namespace {

// Sets an environment variable (or unsets it) for one scope.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the test passes
    // string literals. A null value unsets the variable instead of setting it.
    ScopedVariable(const char *name, const char *value) : name_(name)
    {
        // The old value is copied into a string before the setenv or unsetenv below, which may
        // invalidate the pointer getenv returned.
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the value seen at construction, or unsets the variable if it had none then.
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    std::optional<std::string> old_;
};

TEST(LauncherRefusal, ABoxOnlyWhereADisplayShowsItAndStandardErrorReachesNoTerminal)
{
    // Every row below assumes standard error is not a terminal; at a terminal the rows expecting a
    // box would not hold.
    if (isatty(STDERR_FILENO))
        GTEST_SKIP() << "standard error is a terminal here: the box is never wanted";
    // Null means the variable is unset. By the rows, offscreen and minimal never want a box,
    // options after a colon keep the platform's verdict, other named platforms want one, and with
    // no platform a non-empty DISPLAY or WAYLAND_DISPLAY decides.
    const struct {
        const char *platform, *display, *wayland;
        bool box;
    } cases[] = {
        {"offscreen", ":0", nullptr, false},
        {"minimal", ":0", nullptr, false},
        {"offscreen:size=640x480", nullptr, nullptr, false},
        {"xcb", ":0", nullptr, true},
        {"wayland", nullptr, "wayland-0", true},
        {"vnc", nullptr, nullptr, true},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {nullptr, "", nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const auto &c : cases) {
        // The three are destroyed in reverse order at the end of each pass, so every case starts
        // from the environment outside the loop.
        ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        ScopedVariable display("DISPLAY", c.display);
        ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(RefusalsNeedABox(), c.box) << (c.platform ? c.platform : "(no platform)") << ", "
                                             << (c.display ? c.display : "(no DISPLAY)") << ", "
                                             << (c.wayland ? c.wayland : "(no WAYLAND_DISPLAY)");
    }
}

TEST(LauncherRefusal, TheBoxNamesEachRefusedDiskInCodePage437)
{
    pmtest::ClearShownBoxes();
    ShowAttachRefusals("tarvin: /no/such.img: cannot attach (error 2: No such file or directory)\n"
                       "tarvin: /media/\xC3\x9C""bung\x1B[2J.img: cannot attach (error 5: Permission denied)\n");
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Under a heading and a blank line, each refusal loses its "tarvin: " prefix; the UTF-8
    // letter's two bytes and the escape byte each become a question mark, while the rest of the
    // escape sequence stays.
    EXPECT_EQ(boxes[0].text, "Datentr\x84ger k\x94nnen nicht ge\x94""ffnet werden!\n"
                             "\n/no/such.img: cannot attach (error 2: No such file or directory)"
                             "\n/media/??bung?[2J.img: cannot attach (error 5: Permission denied)");
    EXPECT_FALSE(boxes[0].titleGiven) << "the layer's caption for errors";
    // Masking to the button and icon bits checks for a warning icon with no Cancel button.
    EXPECT_EQ(boxes[0].style & (MB_OKCANCEL | MB_WARNING), MB_WARNING);
}

TEST(LauncherRefusal, AFewRefusalsAreShownAndTheRestCounted)
{
    std::string lines;
    for (int i = 1; i <= 20; ++i)
        lines += "tarvin: /images/" + std::to_string(i) + ".img: cannot attach (error 2: No such file or directory)\n";
    pmtest::ClearShownBoxes();
    ShowAttachRefusals(lines);
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string &text = boxes[0].text;
    // Twenty refusals: the first eight are listed, the ninth is not, and the remaining 20 - 8 = 12
    // are only counted.
    EXPECT_NE(text.find("/images/8.img"), std::string::npos);
    EXPECT_EQ(text.find("/images/9.img"), std::string::npos);
    EXPECT_NE(text.find("\n... und 12 weitere"), std::string::npos);
}

}  // namespace
