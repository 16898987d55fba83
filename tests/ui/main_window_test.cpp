// SPDX-License-Identifier: Apache-2.0
// The main window: shortcuts, the About box and the layout on resizing.
#include <Qt>

#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Each test starts from the program as Start() sets it up.
class MainWindowTest : public TarvinTest {
protected:
    void SetUp() override { Start(); }

    // True when the key opens dialog 500 (recognised by its list box 510).
    bool OpensConversionDialog(int key, int modifiers, const std::string &text)
    {
        bool opened = false;
        // Registered before the key press, since the dialog runs while the key is handled; the
        // handler closes it so RunUntilIdle returns. If no dialog opens, opened stays false.
        pmtest::OnNextDialog([&](HWND dialog) {
            opened = WinWindowFromID(dialog, kIdConversionList) != NULLHANDLE;
            pmtest::Click(WinWindowFromID(dialog, kIdConversionClose));
        });
        pmtest::PressKey(hwndFrame, key, modifiers, text);
        pmtest::RunUntilIdle();
        return opened;
    }
};

// Neither Shift nor the case of the typed text may change the result.
TEST_F(MainWindowTest, ControlUOpensTheConversionDialogInEveryCase)
{
    EXPECT_TRUE(OpensConversionDialog(Qt::Key_U, Qt::ControlModifier, "u"));
    EXPECT_TRUE(OpensConversionDialog(Qt::Key_U, Qt::ControlModifier, "U"));
    EXPECT_TRUE(OpensConversionDialog(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "U"));
    EXPECT_TRUE(OpensConversionDialog(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "u"));
}

TEST_F(MainWindowTest, ControlUUmlautShowsTheAboutBox)
{
    // Control with U-umlaut is a different key from Control+U and shows the About box instead of
    // the conversion dialog.
    pmtest::PressKey(hwndFrame, Qt::Key_Udiaeresis, Qt::ControlModifier, "ü");
    pmtest::RunUntilIdle();
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 tests only for the prefix.
    EXPECT_EQ(boxes[0].text.rfind("Tarvin\n\n", 0), 0u) << boxes[0].text;
    EXPECT_TRUE(boxes[0].titleGiven);
    // A title is passed, but it is empty.
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[0].style & (MB_OKCANCEL | MB_INFORMATION | MB_WARNING | MB_QUERY),
              MB_OK | MB_INFORMATION);
    EXPECT_EQ(boxes[0].owner, hwndFrame);
}

// Client width and height to resize to, and the edit control height expected at that size.
struct ClientSize {
    LONG cx, cy;
    LONG editHeight;
};

class LayoutTest : public MainWindowTest, public ::testing::WithParamInterface<ClientSize> {};

TEST_P(LayoutTest, EditControlFillsTheClientAboveTheButtonsAndViewsTheWholeClient)
{
    const ClientSize size = GetParam();
    pmtest::ResizeClient(hwndFrame, size.cx, size.cy);
    pmtest::RunUntilIdle();

    const RECTL edit = pmtest::WindowRect(Child(kIdEditControl));
    EXPECT_EQ(edit.xLeft, 0);
    // The edit control sits 50 above the client bottom and its height is the client height less
    // 50, never negative: 300 gives 250, 51 gives 1, 40 gives 0.
    EXPECT_EQ(edit.yBottom, 50);
    EXPECT_EQ(edit.xRight, size.cx);
    EXPECT_EQ(edit.yTop - edit.yBottom, size.editHeight);
    // Both views cover the whole client, whatever its size.
    for (ULONG view : {kIdPartitionView, kIdBootView}) {
        const RECTL rect = pmtest::WindowRect(Child(view));
        EXPECT_EQ(rect.xLeft, 0);
        EXPECT_EQ(rect.yBottom, 0);
        EXPECT_EQ(rect.xRight, size.cx);
        EXPECT_EQ(rect.yTop, size.cy);
    }
    const RECTL read = pmtest::WindowRect(Child(kCmdReadRun));
    EXPECT_EQ(read.xLeft, 10);
    EXPECT_EQ(read.yBottom, 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest, ::testing::Values(
    ClientSize{400, 300, 250},
    ClientSize{700, 51, 1},
    ClientSize{400, 40, 0}));

}  // namespace
