// SPDX-License-Identifier: Apache-2.0
// A demo window with menu, painted text and a dialog, grabbed as PNG under the
// offscreen platform and kept in the build's artifacts folder.
#include <QImage>
#include <set>

#include "test_windows.h"

namespace pmtests {
namespace {

struct Picture {
    int colours = 0;
    int darkPixels = 0;
};

Picture Inspect(const QImage &image)
{
    std::set<QRgb> colours;
    Picture picture;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            if (qGray(pixel) < 80)
                ++picture.darkPixels;
        }
    }
    picture.colours = static_cast<int>(colours.size());
    return picture;
}

// The lowest row of dark pixels in a band of rows; -1 if none.
int LowestDarkRow(const QImage &image, int left, int top, int bottom)
{
    for (int y = std::min(bottom, image.height() - 1); y >= top; --y)
        for (int x = left; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                return y;
    return -1;
}

class ScreenshotTest : public PmTest {};

TEST_F(ScreenshotTest, WindowAndDialogAreGrabbedWithTheirContent)
{
    const std::string windowPng = PM_ARTIFACT_DIR "/pm_demo_window.png";
    const std::string dialogPng = PM_ARTIFACT_DIR "/pm_demo_dialog.png";
    WinShowWindow(WinWindowFromID(window_.client, 200), FALSE);
    pmtest::RunUntilIdle();
    ASSERT_TRUE(pmtest::GrabPng(window_.frame, windowPng));
    PFNWP proc = [](HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        return msg == WM_COMMAND ? nullptr : WinDefDlgProc(dialog, msg, mp1, mp2);
    };
    RunTestDialog(window_.frame, proc, [&](HWND dialog) {
        WinSendDlgItemMsg(dialog, kDlgAuto1, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        WinSetWindowText(WinWindowFromID(dialog, kDlgEntry1), "4711");
        EXPECT_TRUE(pmtest::GrabPng(dialog, dialogPng));
        WinDismissDlg(dialog, 1);
    });

    const QImage window(QString::fromStdString(windowPng));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window.width(), 620);
    EXPECT_EQ(window.height(), 400);
    const Picture windowPicture = Inspect(window);
    EXPECT_GT(windowPicture.colours, 1);
    EXPECT_GT(windowPicture.darkPixels, 50);

    // The painted line's bottom edge (with its underline) stands 40 pels below the
    // client's top, which is below the menu bar.
    const RECTL client = pmtest::WindowRect(window_.client);
    const int clientTop = window.height() - client.yTop;
    const int lineBottom = clientTop + 40;
    const int lowest = LowestDarkRow(window, 20, clientTop + 5, lineBottom + 5);
    EXPECT_GE(lowest, lineBottom - 4);
    EXPECT_LT(lowest, lineBottom);

    const QImage dialog(QString::fromStdString(dialogPng));
    ASSERT_FALSE(dialog.isNull());
    const RECTL frame = pmtest::WindowRect(window_.frame);
    EXPECT_GT(dialog.width(), 200);
    EXPECT_LT(dialog.width(), frame.xRight - frame.xLeft + 200);
    EXPECT_GT(Inspect(dialog).darkPixels, 50);
}

}  // namespace
}  // namespace pmtests
