// SPDX-License-Identifier: Apache-2.0
// Radio buttons and the combobox, inside the test dialog as the program uses them.
#include "test_windows.h"

namespace pmtests {
namespace {

// Swallows WM_COMMAND and WM_CONTROL, so no click or notification closes or changes the dialog,
// and passes every other message to WinDefDlgProc; each test closes its dialog itself with
// WinDismissDlg.
MRESULT QuietDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND || msg == WM_CONTROL)
        return nullptr;
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

class ControlsTest : public PmTest {};

TEST_F(ControlsTest, AutomaticRadioButtonMovesTheCheckWithinItsGroupPlainOneNever)
{
    RunTestDialog(window_.frame, QuietDialogProc, [](HWND dialog) {
        const auto button = [dialog](ULONG id) { return WinWindowFromID(dialog, id); };
        // Each group starts with its first button checked. This happens before logging starts, so
        // the setup never shows up in the log below.
        WinSendDlgItemMsg(dialog, kDlgAuto1, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        WinSendDlgItemMsg(dialog, kDlgPlain1, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        pmtest::StartMessageLog(dialog);

        // Clicking the second automatic radio button moves the check from kDlgAuto1 to kDlgAuto2,
        // but only within that group.
        pmtest::Click(button(kDlgAuto2));
        EXPECT_FALSE(pmtest::IsChecked(button(kDlgAuto1)));
        EXPECT_TRUE(pmtest::IsChecked(button(kDlgAuto2)));
        EXPECT_TRUE(pmtest::IsChecked(button(kDlgPlain1))) << "another group keeps its check";

        // A plain radio button does not change its own check on a click. kDlgPlain2 stays
        // unchecked and kDlgPlain1 stays checked, yet each click still notifies the dialog.
        pmtest::Click(button(kDlgPlain2));
        EXPECT_TRUE(pmtest::IsChecked(button(kDlgPlain1)));
        EXPECT_FALSE(pmtest::IsChecked(button(kDlgPlain2)));
        pmtest::Click(button(kDlgPlain1));
        EXPECT_TRUE(pmtest::IsChecked(button(kDlgPlain1)));

        // Each of the three clicks reaches the dialog as one WM_CONTROL, in click order. Its mp1
        // carries the button's ID with BN_CLICKED and its mp2 carries the button's window, whether
        // or not the check moved.
        ExpectSequence(pmtest::MessageLog(), {{dialog, "dialog"}},
                       {{"dialog", WM_CONTROL, Param(MPFROM2SHORT(kDlgAuto2, BN_CLICKED)), button(kDlgAuto2)},
                        {"dialog", WM_CONTROL, Param(MPFROM2SHORT(kDlgPlain2, BN_CLICKED)), button(kDlgPlain2)},
                        {"dialog", WM_CONTROL, Param(MPFROM2SHORT(kDlgPlain1, BN_CLICKED)), button(kDlgPlain1)}});

        // Setting a check mark notifies nobody.
        pmtest::StartMessageLog(dialog);
        WinSendDlgItemMsg(dialog, kDlgPlain2, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        EXPECT_TRUE(pmtest::IsChecked(button(kDlgPlain2)));
        ExpectSequence(pmtest::MessageLog(), {{dialog, "dialog"}}, {});
        WinDismissDlg(dialog, 1);
    });
}

TEST_F(ControlsTest, ComboBoxListsSortedEntriesAndShowsTheSelectedOneInItsField)
{
    RunTestDialog(window_.frame, QuietDialogProc, [](HWND dialog) {
        const HWND combo = WinWindowFromID(dialog, kDlgCombo);
        // The entries are inserted out of order with LIT_SORTASCENDING, so the list must come back
        // sorted.
        for (const char *entry : {"D:", "A:", "C:"})
            WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(entry));
        EXPECT_EQ(pmtest::ListItems(combo), (std::vector<std::string>{"A:", "C:", "D:"}));
        // LIT_END appends without sorting: "1:" lands at index 3 after the three drives, although
        // it would sort first. The reply is that index.
        EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("1:"))), 3u);
        EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_QUERYITEMCOUNT, nullptr, nullptr)), 4u);
        // Nothing is selected until LM_SELECTITEM, so the index is -1.
        EXPECT_EQ(pmtest::SelectedIndex(combo), -1);

        // Scrolling with LM_SETTOPINDEX leaves the selection alone. Selecting index 1 then picks
        // "C:" from the sorted list.
        WinSendMsg(combo, LM_SETTOPINDEX, MPFROMSHORT(1), nullptr);
        WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
        EXPECT_EQ(pmtest::SelectedIndex(combo), 1);
        EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)), 1u);
        // Three bytes hold "C:" and its terminator exactly. The returned length 2 does not count
        // the terminator.
        char field[3];
        EXPECT_EQ(WinQueryWindowText(combo, sizeof field, field), 2);
        EXPECT_STREQ(field, "C:");
        // A two-byte buffer takes one character of "D:" plus the terminator, so the text is cut to
        // "D" and the reply is 1.
        char item[2];
        EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof item), MPFROMP(item))), 1u);
        EXPECT_STREQ(item, "D");

        // Selecting index 3 puts the unsorted "1:" into the combobox's field.
        pmtest::SelectListItem(combo, 3);
        EXPECT_EQ(pmtest::WindowText(combo), "1:");

        // Deleting every entry also empties the field and clears the selection. The reply is
        // compared as a signed LONG against LIT_NONE.
        WinSendMsg(combo, LM_DELETEALL, nullptr, nullptr);
        EXPECT_TRUE(pmtest::ListItems(combo).empty());
        EXPECT_EQ(WinQueryWindowText(combo, sizeof field, field), 0);
        EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(combo, LM_QUERYSELECTION, nullptr, nullptr))), LIT_NONE);
        WinDismissDlg(dialog, 1);
    });
}

TEST_F(ControlsTest, EntryFieldHoldsItsDefaultLimitAndDisabledControlsIgnoreClicks)
{
    RunTestDialog(window_.frame, QuietDialogProc, [](HWND dialog) {
        const HWND entry = WinWindowFromID(dialog, kDlgEntry1);
        // With no EM_SETTEXTLIMIT, an entry field keeps 32 characters: of the 40 sevens set, 32
        // remain.
        WinSetWindowText(entry, std::string(40, '7').c_str());
        EXPECT_EQ(pmtest::WindowText(entry), std::string(32, '7'));

        const HWND radio = WinWindowFromID(dialog, kDlgAuto2);
        // A disabled radio button ignores the click and stays unchecked.
        WinEnableWindow(radio, FALSE);
        EXPECT_FALSE(pmtest::IsEnabled(radio));
        pmtest::Click(radio);
        EXPECT_FALSE(pmtest::IsChecked(radio));
        WinDismissDlg(dialog, 1);
    });
}

TEST_F(ControlsTest, TextLimitMessageRaisesOrCutsOneEntryFieldAlone)
{
    RunTestDialog(window_.frame, QuietDialogProc, [](HWND dialog) {
        const HWND entry = WinWindowFromID(dialog, kDlgEntry1);
        const HWND other = WinWindowFromID(dialog, kDlgEntry2);
        // EM_SETTEXTLIMIT answers TRUE for an entry field. The limit of 4096 lets a 4000-character
        // path through whole.
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, kDlgEntry1, EM_SETTEXTLIMIT, MPFROMSHORT(4096), nullptr)),
                  ULONG{TRUE});
        const std::string path(4000, 'p');
        WinSetWindowText(entry, path.c_str());
        EXPECT_EQ(pmtest::WindowText(entry), path);
        // The limit belongs to one field only, so kDlgEntry2 still cuts at 32.
        WinSetWindowText(other, path.c_str());
        EXPECT_EQ(pmtest::WindowText(other), std::string(32, 'p')) << "the other field keeps its default";

        // Lowering the limit below the current length cuts the existing text: 4000 characters
        // become 5.
        WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(5), nullptr);
        EXPECT_EQ(pmtest::WindowText(entry), "ppppp") << "longer text is cut to the lower limit";
        // Sent to a button, the same message answers FALSE and changes nothing.
        EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, kDlgAuto1, EM_SETTEXTLIMIT, MPFROMSHORT(9), nullptr)),
                  ULONG{FALSE})
            << "a button is no entry field";
        WinDismissDlg(dialog, 1);
    });
}

}  // namespace
}  // namespace pmtests
