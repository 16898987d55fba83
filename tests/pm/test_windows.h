// SPDX-License-Identifier: Apache-2.0
// What the layer's tests share: a test window class whose procedure records what
// it hears, a standard window made from test resources, and expected message
// sequences written as tables.
#ifndef TARVIN_TESTS_PM_TEST_WINDOWS_H
#define TARVIN_TESTS_PM_TEST_WINDOWS_H

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pm_testing.h"
#include "pmresources.h"
#include "pmwin.h"

namespace pmtests {

constexpr PCSZ kClientClass = "PmTestClient";
constexpr ULONG kResourceId = 1;
constexpr ULONG kButtonId = 201;
constexpr LONG kButtonY = 10;

// Menu: 100 "~Datei" { 101, 102 }, 110 "~Ansicht" { 111 }.
constexpr ULONG kMenuFile = 100;
constexpr ULONG kMenuOpen = 101;
constexpr ULONG kMenuView = 110;
constexpr ULONG kMenuShow = 111;

// Dialog 300: two entry fields, a static text, automatic and plain radio buttons,
// OK (default) and Abbruch.
constexpr ULONG kDialogId = 300;
constexpr ULONG kDlgEntry1 = 310;
constexpr ULONG kDlgLabel = 311;
constexpr ULONG kDlgEntry2 = 312;
constexpr ULONG kDlgAuto1 = 320;
constexpr ULONG kDlgAuto2 = 321;
constexpr ULONG kDlgPlain1 = 322;
constexpr ULONG kDlgPlain2 = 323;
constexpr ULONG kDlgCombo = 330;
constexpr ULONG kDlgOk = 340;
constexpr ULONG kDlgCancel = 341;

// Accelerator commands: one per entry, so a test sees which entry matched.
enum AccelCommand : USHORT {
    kCtrlSmallP = 1, kCtrlCapitalP, kCtrlShiftSmallP, kCtrlShiftCapitalP,
    kCtrlSmallUe, kCtrlCapitalUe, kCtrlShiftSmallUe, kCtrlShiftCapitalUe,
    kF2 = 111, kF3, kF4,
};

void InstallTestResources();

// The client procedure records every message here, and paints one line of text.
std::vector<pmtest::Message> &ClientMessages();
extern const char *clientText;   // what WM_PAINT draws, underlined, at (20, height - 40)

// A standard window with the test class as client; the client makes an MLE
// (id 200, hidden) and a push button (id 201 at 10, 10) when it is created.
struct StdWindow {
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};
StdWindow CreateTestWindow(ULONG frameStyle = 0);
void ShowTestWindow(const StdWindow &window, LONG cx = 620, LONG cy = 400);

// Expected messages: the window's role, the message and, where it matters, the
// parameters. Only messages of the roles and kinds the table mentions are compared.
struct Expected {
    std::string role;
    ULONG msg;
    std::optional<uintptr_t> mp1 = std::nullopt;
    std::optional<uintptr_t> mp2 = std::nullopt;
};
void ExpectSequence(const std::vector<pmtest::Message> &actual, const std::map<HWND, std::string> &roles,
                    const std::vector<Expected> &expected);

uintptr_t Param(MPARAM mp);

// Runs WinDlgBox(kDialogId) with `proc`, owned by `owner`, and the script inside it.
ULONG RunTestDialog(HWND owner, PFNWP proc, std::function<void(HWND)> script);

class PmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    StdWindow window_;
};

}  // namespace pmtests

#endif
