// SPDX-License-Identifier: Apache-2.0
// Outside text on the terminal: file names, disk models and serials, journal paths and
// bad arguments carry control characters to the real program's output only escaped, so
// a hostile name can neither move the cursor nor retitle the user's terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "captured_run.h"
#include "disk_images.h"
#include "gpt_images.h"
#include "kelmor.h"
#include "machine.h"
#include "machine_journal.h"
#include "machine_testing.h"
#include "terminal_text.h"

namespace {

using Outcome = CapturedRun;

struct Case {
    const char *what;
    std::string raw;
    std::string shown;
};

const Case kCases[] = {
    {"plain ASCII", "/dev/sdb", "/dev/sdb"},
    {"UTF-8 of two, three and four bytes", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x92\xbe",
     "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x92\xbe"},
    {"newline, return, tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
    {"a backslash, so an escape cannot be faked", "a\\x1b", "a\\\\x1b"},
    {"ESC sequences", "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
    {"NUL-free C0 edge and DEL", std::string("\x01\x1f\x7f", 3), "\\x01\\x1f\\x7f"},
    {"a C1 CSI written as UTF-8", "\xc2\x9b" "31m", "\\u009b31m"},
    {"a right-to-left override and an isolate", "\xe2\x80\xae" "gpj.exe\xe2\x81\xa6", "\\u202egpj.exe\\u2066"},
    {"a raw 8-bit CSI and other bytes that are not UTF-8", "\x9b\xff\xc0\xaf", "\\x9b\\xff\\xc0\\xaf"},
    {"a surrogate and a value past U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80", "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
    {"a sequence cut short at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
};

TEST(TerminalTextTest, EscapesControlsAndBrokenUtf8AndKeepsPrintableText)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TerminalText(c.raw), c.shown);
    }
    EXPECT_EQ(TerminalWidth(TerminalText("Gr\xc3\xbc\xc3\x9f\n")), 6u) << "characters, not bytes";
}

// No byte that a terminal takes as a control, besides the line ends of the output itself.
std::string RawControls(const std::string &text)
{
    std::string found;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1)
            found += "byte " + std::to_string(c) + " at " + std::to_string(i) + "; ";
    }
    return found;
}

// A file name any user can give an image: it turns the screen red and starts a new line.
const std::string kHostileName = "disk\x1b[31m\nred\x1b]0;owned\x07.img";
const std::string kHostileShown = "disk\\x1b[31m\\nred\\x1b]0;owned\\x07.img";

class HostileNameTest : public ::testing::Test {
protected:
    Outcome Run(const std::string &arguments)
    {
        return RunCaptured("XDG_STATE_HOME=" + testimg::ShellQuoted(dir_.file("state")) +
                               " QT_QPA_PLATFORM=offscreen timeout 20 " + testimg::ShellQuoted(TARVIN_BINARY) + " " +
                               arguments,
                           dir_.path());
    }
    testimg::TempDir dir_;
    std::string image_ = dir_.file(kHostileName);
};

TEST_F(HostileNameTest, ListShowsTheImagesNameAndItsNotesEscaped)
{
    testimg::MakeStandardDisk(image_);
    // Cut short, so that its partitions run past its end and get a note naming the file.
    ASSERT_EQ(::truncate(image_.c_str(), 8000 * 512), 0);
    const Outcome listed = Run("--list " + testimg::ShellQuoted(image_));
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(RawControls(listed.out + listed.err), "") << listed.out;
    EXPECT_NE(listed.out.find("  " + dir_.file(kHostileShown) + "\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("note: " + dir_.file(kHostileShown) + ": "), std::string::npos) << listed.out;
}

TEST_F(HostileNameTest, ErrorLinesNamingADiskOrAnArgumentShowThemEscaped)
{
    const Outcome missing = Run(testimg::ShellQuoted(image_));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(RawControls(missing.err), "") << missing.err;
    EXPECT_EQ(missing.err.rfind("tarvin: " + dir_.file(kHostileShown) + ": cannot attach (error ", 0), 0u)
        << missing.err;

    const Outcome option = Run("--list '--\x1b[2J\x1b[H'");
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(RawControls(option.err), "") << option.err;
    EXPECT_NE(option.err.find("unrecognised option '--\\x1b[2J\\x1b[H'"), std::string::npos) << option.err;
}

TEST_F(HostileNameTest, HistoryShowsTheJournaledPathEscaped)
{
    testimg::MakeStandardDisk(image_);
    MachineReset();
    MachineJournalConfigure(dir_.file("state/tarvin/journal").c_str(), 0);
    ASSERT_EQ(MachineAttachDisk(image_.c_str(), 0), 0u);
    const std::vector<unsigned char> sector(512, 0x5A);
    ASSERT_EQ(ABS_WriteSectors('1', 100, 1, sector.data(), 1), 0u);
    MachineReset();
    MachineJournalConfigure("", 0);

    const Outcome history = Run("--history");
    ASSERT_EQ(history.status, 0) << history.err;
    EXPECT_EQ(RawControls(history.out), "") << history.out;
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(dir_.path().c_str(), resolved), nullptr);
    EXPECT_NE(history.out.find("  " + std::string(resolved) + "/" + kHostileShown + "  "), std::string::npos)
        << history.out;
}

}  // namespace
