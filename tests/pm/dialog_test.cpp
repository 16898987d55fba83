// SPDX-License-Identifier: Apache-2.0
// Dialogs: the keys and the title bar only ask the procedure; the procedure alone
// closes its dialog, and what it posts to the main window runs after the dialog.
#include <QApplication>
#include <QWidget>

#include <Qt>

#include "test_windows.h"

namespace pmtests {
namespace {

// Ignores everything a program's dialog procedure ignores; OK posts WM_USER to
// the main client and closes with 7.
HWND mainClient = NULLHANDLE;

MRESULT ProgramLikeDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == kDlgOk) {
            WinPostMsg(mainClient, WM_USER, nullptr, nullptr);
            WinDismissDlg(dialog, 7);
        }
        return nullptr;
    case WM_CONTROL:
        return nullptr;
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

class DialogTest : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        mainClient = window_.client;
    }

    bool ClientHeard(ULONG msg) const
    {
        for (const pmtest::Message &m : ClientMessages())
            if (m.msg == msg)
                return true;
        return false;
    }
};

MRESULT IgnoringDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND || msg == WM_CONTROL)
        return nullptr;
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

TEST_F(DialogTest, EnterEscapeAndTitleBarCloseOnlyAskTheProcedure)
{
    bool stillOpen = false;
    const ULONG result = RunTestDialog(window_.frame, IgnoringDialogProc, [&](HWND dialog) {
        pmtest::StartMessageLog(dialog);
        pmtest::PressKey(dialog, Qt::Key_Return, Qt::NoModifier);
        pmtest::PressKey(dialog, Qt::Key_Escape, Qt::NoModifier);
        pmtest::CloseWindow(dialog);
        stillOpen = pmtest::IsVisible(dialog);
        ExpectSequence(pmtest::MessageLog(), {{dialog, "dialog"}},
                       {{"dialog", WM_COMMAND, kDlgOk, Param(MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE))},
                        {"dialog", WM_COMMAND, DID_CANCEL},
                        {"dialog", WM_CLOSE},
                        {"dialog", WM_COMMAND, DID_CANCEL}});
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(pmtest::LastDialogLeftOpen());
    EXPECT_EQ(result, 0u);
}

TEST_F(DialogTest, EnterActsAsTheDefaultButtonForAProcedureThatCloses)
{
    const ULONG result = RunTestDialog(window_.frame, ProgramLikeDialogProc, [](HWND dialog) {
        pmtest::PressKey(dialog, Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(result, 7u);
    EXPECT_FALSE(pmtest::LastDialogLeftOpen());
}

// A dialog has a dialog border, not a sizing border: it keeps its template's size,
// and tells the window manager so.
TEST_F(DialogTest, DialogKeepsItsTemplatesSizeWithoutMaximizeOrSizing)
{
    RunTestDialog(window_.frame, ProgramLikeDialogProc, [](HWND dialog) {
        QWidget *widget = QApplication::activeModalWidget();
        ASSERT_NE(widget, nullptr);
        const RECTL rect = pmtest::WindowRect(dialog);
        const QSize size(rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
        EXPECT_EQ(widget->size(), size);
        EXPECT_EQ(widget->minimumSize(), size);
        EXPECT_EQ(widget->maximumSize(), size);
        EXPECT_TRUE(widget->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        EXPECT_FALSE(widget->windowFlags() & Qt::WindowMaximizeButtonHint);
        widget->resize(size * 2);   // as a window manager that ignored the hints would
        pmtest::RunUntilIdle();
        EXPECT_EQ(widget->size(), size);
        WinDismissDlg(dialog, 1);
    });
}

TEST_F(DialogTest, DialogWithoutScriptIsClosedAndFlagged)
{
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, window_.frame, IgnoringDialogProc, NULLHANDLE, kDialogId, nullptr), 0u);
    EXPECT_TRUE(pmtest::LastDialogLeftOpen());
}

TEST_F(DialogTest, MessagesPostedToTheMainWindowRunAfterTheDialogHasClosed)
{
    bool heardDuringDialog = true;
    const ULONG result = RunTestDialog(window_.frame, ProgramLikeDialogProc, [&](HWND dialog) {
        pmtest::Click(WinWindowFromID(dialog, kDlgOk));
        pmtest::RunUntilIdle();
        heardDuringDialog = ClientHeard(WM_USER);
    });
    EXPECT_EQ(result, 7u);
    EXPECT_FALSE(heardDuringDialog);
    EXPECT_FALSE(ClientHeard(WM_USER));
    pmtest::RunUntilIdle();
    EXPECT_TRUE(ClientHeard(WM_USER));
}

TEST_F(DialogTest, InitDialogGetsTheParametersAndFocusGoesToTheFirstTabStop)
{
    static void *received = nullptr;
    int parameter = 0;
    PFNWP proc = [](HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_INITDLG)
            received = PVOIDFROMMP(mp2);
        return IgnoringDialogProc(dialog, msg, mp1, mp2);
    };
    pmtest::OnNextDialog([&](HWND dialog) {
        EXPECT_EQ(pmtest::FocusWindow(), WinWindowFromID(dialog, kDlgEntry1));
        // Tab passes the static text, which is no tab stop.
        pmtest::PressKey(dialog, Qt::Key_Tab, Qt::NoModifier);
        EXPECT_EQ(pmtest::FocusWindow(), WinWindowFromID(dialog, kDlgEntry2));
        // The frame is blocked while the dialog is up.
        EXPECT_TRUE(QApplication::activeModalWidget() != nullptr);
        WinDismissDlg(dialog, 1);
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, window_.frame, proc, NULLHANDLE, kDialogId, &parameter), 1u);
    EXPECT_EQ(received, &parameter);
}

TEST_F(DialogTest, ControlsArePlacedFromTheLowerLeftInDialogUnits)
{
    RunTestDialog(window_.frame, IgnoringDialogProc, [](HWND dialog) {
        const RECTL ok = pmtest::WindowRect(WinWindowFromID(dialog, kDlgOk));
        const RECTL entry = pmtest::WindowRect(WinWindowFromID(dialog, kDlgEntry1));
        const RECTL frame = pmtest::WindowRect(dialog);
        // OK at y = 4 units sits near the bottom, the entry field at y = 95 near the top.
        EXPECT_GT(ok.yBottom, 0);
        EXPECT_LT(ok.yBottom, entry.yBottom);
        EXPECT_LT(entry.yTop, frame.yTop - frame.yBottom);
        EXPECT_EQ(ok.xLeft, entry.xLeft);
        EXPECT_EQ(pmtest::WindowText(dialog), "Test-Dialog");
        WinDismissDlg(dialog, 1);
    });
}

TEST_F(DialogTest, UnknownDialogFailsWithoutShowingAnything)
{
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, window_.frame, IgnoringDialogProc, NULLHANDLE, 999, nullptr),
              static_cast<ULONG>(MBID_ERROR));
}

}  // namespace
}  // namespace pmtests
