// SPDX-License-Identifier: Apache-2.0
// Accelerators match code page 437 characters with Ctrl and Shift exactly as the
// table says, whichever child of the frame has the focus.
#include <Qt>

#include "test_windows.h"

namespace pmtests {
namespace {

// `key` and `modifiers` are what the platform reports, and `command` is the accelerator entry the
// press must post.
struct KeyCase {
    const char *name;
    int key;
    int modifiers;
    std::string text;   // code page 437, what the platform reports with the key
    USHORT command;
};

// Commands that reached the client from accelerators, in order.
std::vector<USHORT> AcceleratorCommands()
{
    std::vector<USHORT> commands;
    for (const pmtest::Message &m : ClientMessages())
        if (m.msg == WM_COMMAND && SHORT1FROMMP(m.mp2) == CMDSRC_ACCELERATOR)
            commands.push_back(SHORT1FROMMP(m.mp1));
    return commands;
}

class AcceleratorTest : public PmTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AcceleratorTest, KeyPostsTheCommandOfItsEntry)
{
    const KeyCase &c = GetParam();
    const HWND mle = WinWindowFromID(window_.client, 200);
    // Each case is pressed twice, once with the client focused and once with the MLE (id 200)
    // focused, because the match must not depend on the focus.
    for (const HWND focus : {window_.client, mle}) {
        WinSetFocus(HWND_DESKTOP, focus);
        // The log is cleared first, so only this press's commands are counted.
        ClientMessages().clear();
        const std::string before = pmtest::EditText(mle);
        pmtest::PressKey(window_.frame, c.key, c.modifiers, c.text);
        // Exactly one command is expected, never none or a repeat.
        EXPECT_EQ(AcceleratorCommands(), std::vector<USHORT>{c.command}) << "focus on " << (focus == mle ? "MLE" : "client");
        EXPECT_EQ(pmtest::EditText(mle), before) << "the key must not reach the edit control";
    }
}

constexpr int kCtrl = Qt::ControlModifier;
constexpr int kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The same key can hold different entries depending on the reported text: caps lock turns Ctrl+P's
// "\x10" into "P" and selects another command. Ctrl+Ü matches kCtrlSmallUe with empty text or with
// "ü".
INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorTest, ::testing::Values(
    KeyCase{"CtrlP", Qt::Key_P, kCtrl, "\x10", kCtrlSmallP},
    KeyCase{"CtrlPWithCapsLock", Qt::Key_P, kCtrl, "P", kCtrlCapitalP},
    KeyCase{"CtrlShiftP", Qt::Key_P, kCtrlShift, "\x10", kCtrlShiftCapitalP},
    KeyCase{"CtrlShiftPWithCapsLock", Qt::Key_P, kCtrlShift, "p", kCtrlShiftSmallP},
    KeyCase{"CtrlUe", Qt::Key_Udiaeresis, kCtrl, "", kCtrlSmallUe},
    KeyCase{"CtrlUeWithText", Qt::Key_Udiaeresis, kCtrl, "ü", kCtrlSmallUe},
    KeyCase{"CtrlShiftUe", Qt::Key_Udiaeresis, kCtrlShift, "", kCtrlShiftCapitalUe},
    KeyCase{"CtrlUeWithCapsLock", Qt::Key_Udiaeresis, kCtrl, "Ü", kCtrlCapitalUe},
    KeyCase{"F2", Qt::Key_F2, 0, "", kF2},
    KeyCase{"F3", Qt::Key_F3, 0, "", kF3},
    KeyCase{"F4", Qt::Key_F4, 0, "", kF4}),
    [](const auto &info) { return std::string(info.param.name); });

class UnmatchedKeyTest : public PmTest {};

TEST_F(UnmatchedKeyTest, KeysWithoutAnEntryReachTheFocusWindow)
{
    const HWND mle = WinWindowFromID(window_.client, 200);
    WinSetFocus(HWND_DESKTOP, mle);
    pmtest::SetCaret(mle, 0);
    ClientMessages().clear();
    // None of these three presses has an entry. Only Shift+P's "P" reaches the MLE as text, at
    // caret 0; Shift+F2 and Ctrl+Q add no text.
    pmtest::PressKey(window_.frame, Qt::Key_P, Qt::ShiftModifier, "P");
    pmtest::PressKey(window_.frame, Qt::Key_F2, Qt::ShiftModifier);
    pmtest::PressKey(window_.frame, Qt::Key_Q, kCtrl, "\x11");
    EXPECT_TRUE(AcceleratorCommands().empty());
    EXPECT_EQ(pmtest::EditText(mle), "P");
}

}  // namespace
}  // namespace pmtests
