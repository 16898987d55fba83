// The real tarvin binary from the command line: help, version, --list, and disks
// that cannot be attached (no window may open then).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/disk_images.h"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class CommandLineTest : public ::testing::Test {
protected:
    // Runs tarvin offscreen; were a window to open, it would end after its first paint
    // with status 0, so a test never hangs on one.
    Outcome Run(const std::string &arguments)
    {
        const std::string out = dir_.file("stdout");
        const std::string err = dir_.file("stderr");
        const std::string command = "QT_QPA_PLATFORM=offscreen PMWIN_EXIT_AFTER_FIRST_PAINT=1 '" +
                                    std::string(TARVIN_BINARY) + "' " + arguments + " >'" + out +
                                    "' 2>'" + err + "' </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }

    static std::string Slurp(const std::string &path)
    {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The row of `device` ("C:", "1:") in a --list table, split into its columns.
    static std::vector<std::string> Row(const std::string &table, const std::string &device)
    {
        std::istringstream lines(table);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> columns;
            for (std::string word; words >> word;)
                columns.push_back(word);
            if (!columns.empty() && columns[0] == device)
                return columns;
        }
        return {};
    }

    testimg::TempDir dir_;
};

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tarvin [--read-only] [DISK...]"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tarvin ") + TARVIN_VERSION + "\n");
}

TEST_F(CommandLineTest, UnknownOptionIsAUsageError)
{
    const Outcome outcome = Run("--frobnicate");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("--frobnicate"), std::string::npos);
}

TEST_F(CommandLineTest, ListShowsTheDrivesAndDisksOfTheImages)
{
    const std::string disk = dir_.file("disk.img");
    const std::string floppy = dir_.file("floppy.img");
    const auto volumes = testimg::MakeStandardDisk(disk);
    testimg::MakeFloppyImage(floppy);

    const Outcome outcome = Run("--list '" + disk + "' '" + floppy + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto a = Row(outcome.out, "A:");
    const auto c = Row(outcome.out, "C:");
    const auto d = Row(outcome.out, "D:");
    const auto disk1 = Row(outcome.out, "1:");
    ASSERT_FALSE(a.empty()) << outcome.out;
    ASSERT_FALSE(c.empty()) << outcome.out;
    ASSERT_FALSE(d.empty()) << outcome.out;
    ASSERT_FALSE(disk1.empty()) << outcome.out;
    EXPECT_EQ(a.back(), floppy);
    EXPECT_EQ(a[4], "0");
    EXPECT_EQ(a[5], "2880");
    EXPECT_EQ(c[3], "06");
    EXPECT_EQ(c[4], std::to_string(volumes[0].start));
    EXPECT_EQ(c[5], std::to_string(volumes[0].sectors));
    EXPECT_EQ(d[4], std::to_string(volumes[1].start));
    EXPECT_EQ(c.back(), disk);
    EXPECT_EQ(disk1[1], "disk");
    EXPECT_TRUE(Row(outcome.out, "B:").empty());
    EXPECT_TRUE(Row(outcome.out, "2:").empty());
}

TEST_F(CommandLineTest, DiskThatCannotBeAttachedEndsBeforeAnyWindow)
{
    const Outcome outcome = Run("'" + dir_.file("missing.img") + "'");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(dir_.file("missing.img")), std::string::npos);
    EXPECT_NE(outcome.err.find("No such file or directory"), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
}

TEST_F(CommandLineTest, ProgramStartsAndPaintsItsWindow)
{
    const std::string disk = dir_.file("disk.img");
    testimg::MakeStandardDisk(disk);
    const Outcome outcome = Run("--read-only '" + disk + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
}

}  // namespace
