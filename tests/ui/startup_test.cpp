// SPDX-License-Identifier: Apache-2.0
// Program start: the first read, the hex view, and a first read that fails.
#include <link.h>

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <string_view>

#include "messages.h"
#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

using StartupTest = TarvinTest;

bool ImageFormatPluginLoaded()
{
    const auto isPlugin = [](dl_phdr_info *info, size_t, void *) -> int {
        return std::string_view(info->dlpi_name).find("/imageformats/") != std::string_view::npos;
    };
    return dl_iterate_phdr(isPlugin, nullptr) != 0;
}

TEST_F(StartupTest, ReadsSectorZeroOfDriveCIntoTheHexView)
{
    Start();
    EXPECT_EQ(sessionState.currentDrive, 3u);
    EXPECT_EQ(sessionState.accessMethod, 2);
    EXPECT_EQ(sessionState.viewMode, kViewHex);

    const std::string text = EditText();
    EXPECT_EQ(text.size(), 2720u);
    EXPECT_EQ(text, ImageText(kDriveCStart, 1));

    EXPECT_TRUE(pmtest::IsVisible(hwndFrame));
    EXPECT_TRUE(pmtest::IsVisible(Child(kIdEditControl)));
    EXPECT_TRUE(pmtest::IsVisible(Child(kCmdReadRun)));
    EXPECT_TRUE(pmtest::IsVisible(Child(kCmdSaveRun)));
    EXPECT_FALSE(pmtest::IsVisible(Child(kIdPartitionView)));
    EXPECT_FALSE(pmtest::IsVisible(Child(kIdBootView)));
    EXPECT_EQ(pmtest::FocusWindow(), Child(kIdEditControl));
    EXPECT_TRUE(pmtest::ShownBoxes().empty());
    // Nothing on the first window loads Qt's image format plugins, not even the
    // frame's icon drawn as a window system asks for it: a PNG read without naming
    // its format makes Qt load every plugin it has (the menu bar's overflow arrow and
    // the icon once did).
    const QWidget *frame = QApplication::activeWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->windowIcon().pixmap(QSize(32, 32)).isNull());
    EXPECT_FALSE(ImageFormatPluginLoaded());
}

TEST_F(StartupTest, FailedFirstReadIsReportedWithoutOwnerAndLeavesTheEditControlEmpty)
{
    Start(Images::Floppy);  // A: only: there is no drive C
    const auto boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DOS-Fehler 15 beim Lesen von Sektoren!");
    EXPECT_EQ(boxes[0].owner, static_cast<HWND>(NULLHANDLE));
    EXPECT_FALSE(boxes[0].titleGiven);
    EXPECT_EQ(EditText(), "");
    EXPECT_TRUE(pmtest::IsVisible(hwndFrame));
}

}  // namespace
