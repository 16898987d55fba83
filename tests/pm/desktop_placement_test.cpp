// SPDX-License-Identifier: Apache-2.0
// Where top-level windows go: position 0,0 is the frame's lower-left corner, title bar
// and borders included, at the lower left of the screen's available area (above a
// panel), and a frame reported by the window system maps back to the same position.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "test_windows.h"

namespace pmtests {
namespace {

struct PlacementCase {
    const char *what;
    QRect available;       // Qt's screen coordinates, y down
    LONG x, y;             // desktop position of the frame's lower-left corner
    int frameHeight;       // window plus decorations
    QPoint frameTopLeft;   // where Qt must put the frame
};

const PlacementCase kPlacements[] = {
    {"whole screen, no decorations", QRect(0, 0, 1024, 768), 0, 0, 480, QPoint(0, 288)},
    {"title bar counts", QRect(0, 0, 1024, 768), 0, 0, 480 + 24, QPoint(0, 264)},
    {"panel at the bottom", QRect(0, 0, 1024, 736), 0, 0, 504, QPoint(0, 232)},
    {"panel at the top and left", QRect(48, 30, 976, 738), 10, 20, 504, QPoint(58, 244)},
    {"second screen to the right", QRect(1024, 0, 800, 600), 5, 0, 100, QPoint(1029, 500)},
};

TEST(DesktopPlacementTest, FrameCornerSitsAtTheAvailableAreasLowerLeftAndMapsBack)
{
    for (const PlacementCase &c : kPlacements) {
        SCOPED_TRACE(c.what);
        const QPoint topLeft = pmtest::PlacedFrameTopLeft(c.available, c.x, c.y, c.frameHeight);
        EXPECT_EQ(topLeft, c.frameTopLeft);
        const QRect frame(topLeft, QSize(300, c.frameHeight));
        const POINTL back = pmtest::DesktopPositionOfFrame(c.available, frame);
        EXPECT_EQ(back.x, c.x);
        EXPECT_EQ(back.y, c.y);
        if (c.x == 0 && c.y == 0) {
            EXPECT_EQ(frame.bottom(), c.available.bottom()) << "the frame's bottom row is the area's last";
        }
    }
}

class PlacedWindowTest : public PmTest {};

// The test window stands at 0,0: its frame, borders included, ends at the available
// area's lower-left corner.
TEST_F(PlacedWindowTest, FrameAtTheOriginEndsAtTheAvailableAreasLowerLeftCorner)
{
    const QWidget *frame = QApplication::activeWindow();
    ASSERT_NE(frame, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(frame->frameGeometry().bottomLeft(), available.bottomLeft());
    const RECTL rect = pmtest::WindowRect(window_.frame);
    EXPECT_EQ(rect.xLeft, 0);
    EXPECT_EQ(rect.yBottom, 0);
}

}  // namespace
}  // namespace pmtests
