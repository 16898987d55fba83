// Screenshots of the main window in each view and of each dialog, as build artifacts
// to look at; each grab must succeed.
#include <Qt>

#include <filesystem>

#include "platform/pm/pm_testing.h"
#include "resources/resources.h"
#include "tarvin_fixture.h"

namespace {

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

    void ShowView(int key)
    {
        pmtest::PressKey(hwndFrame, key, Qt::NoModifier);
        pmtest::RunUntilIdle();
    }

    void GrabView(int key, const std::string &name)
    {
        ShowView(key);
        EXPECT_TRUE(pmtest::GrabPng(hwndFrame, Artifact(name)));
    }

    void GrabDialog(ULONG command, const std::string &name, ULONG closeId)
    {
        RunDialog(command, [&](HWND dialog) {
            pmtest::RunUntilIdle();
            EXPECT_TRUE(pmtest::GrabPng(dialog, Artifact(name)));
            pmtest::Click(WinWindowFromID(dialog, closeId));
        });
    }
};

TEST_F(ScreenshotTest, MainWindowInEachView)
{
    GrabView(Qt::Key_F2, "main-hex.png");
    GrabView(Qt::Key_F4, "main-boot-sector.png");
    ShowView(Qt::Key_F2);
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
