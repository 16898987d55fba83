// SPDX-License-Identifier: Apache-2.0
// Screenshots of the main window in each view and of each dialog, as build artifacts
// to look at; each grab must succeed and show text.
#include <QImage>
#include <Qt>

#include <filesystem>

#include "pm_testing.h"
#include "resources.h"
#include "tarvin_fixture.h"

namespace {

// Grabs the disk-and-floppy setup. The artifacts directory is created first so GrabPng has
// somewhere to write.
class ScreenshotTest : public TarvinTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(TARVIN_ARTIFACTS_DIR);
        Start(Images::StandardDiskAndFloppy);
    }

    static std::string Artifact(const std::string &name)
    {
        return std::string(TARVIN_ARTIFACTS_DIR) + "/" + name;
    }

    // A grab that worked but caught an unpainted window would be blank: look for text.
    static void ExpectPictureWithText(HWND window, const std::string &path)
    {
        // The PNG is read back from disk, so a grab that wrote nothing fails at isNull.
        ASSERT_TRUE(pmtest::GrabPng(window, path));
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull()) << path;
        const RECTL rect = pmtest::WindowRect(window);
        // The picture must be as wide as the window's rectangle.
        EXPECT_EQ(image.width(), rect.xRight - rect.xLeft) << path;
        int darkPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkPixels += qGray(image.pixel(x, y)) < 80;
        EXPECT_GT(darkPixels, 200) << path;
    }

    void ShowView(int key)
    {
        pmtest::PressKey(hwndFrame, key, Qt::NoModifier);
        pmtest::RunUntilIdle();
    }

    void GrabView(int key, const std::string &name)
    {
        ShowView(key);
        ExpectPictureWithText(hwndFrame, Artifact(name));
    }

    void GrabDialog(ULONG command, const std::string &name, ULONG closeId)
    {
        // The grab happens inside the dialog hook after the dialog has painted, then closeId
        // dismisses it so RunDialog returns.
        RunDialog(command, [&](HWND dialog) {
            pmtest::RunUntilIdle();
            ExpectPictureWithText(dialog, Artifact(name));
            pmtest::Click(WinWindowFromID(dialog, closeId));
        });
    }
};

TEST_F(ScreenshotTest, MainWindowInEachView)
{
    GrabView(Qt::Key_F2, "main-hex.png");
    GrabView(Qt::Key_F4, "main-boot-sector.png");
    ShowView(Qt::Key_F2);
    // Points the session at physical disk 1 and re-reads in hex, so F3 interprets sector 0 of the
    // disk.
    sessionState.accessMethod = 3;
    sessionState.currentDrive = 1;
    ReadAgain();
    GrabView(Qt::Key_F3, "main-partition-table.png");
}

TEST_F(ScreenshotTest, EachDialog)
{
    GrabDialog(kCmdSelectPartition, "dialog-300-partition.png", kIdPartitionCancel);
    GrabDialog(kCmdSelectSectors, "dialog-400-sectors.png", kIdSectorCancel);
    GrabDialog(kCmdConvertSector, "dialog-500-conversion.png", kIdConversionClose);
}

}  // namespace
