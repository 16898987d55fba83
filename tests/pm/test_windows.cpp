// SPDX-License-Identifier: Apache-2.0
#include "test_windows.h"

#include <QBuffer>
#include <QImage>
#include <set>
#include <sstream>

namespace pmtests {
namespace {

// Entries are listed flat with a nesting level first: level-1 items belong to the level-0 submenu
// above them, matching the header's menu outline. The separator has id 0 and no text. The close
// item's id 102 is written as a literal.
const MenuItemTemplate kMenuItems[] = {
    {0, MIS_SUBMENU | MIS_TEXT, kMenuFile, "~Datei"},
    {1, MIS_TEXT, kMenuOpen, "~Öffnen\tCtrl+P"},
    {1, MIS_SEPARATOR, 0, nullptr},
    {1, MIS_TEXT, 102, "~Schließen"},
    {0, MIS_SUBMENU | MIS_TEXT, kMenuView, "~Ansicht"},
    {1, MIS_TEXT, kMenuShow, "Darstellung in Hex\tF2"},
};
// CreateTestWindow passes the same kResourceId to WinCreateStdWindow, which is how the frame gets
// this menu. The count comes from the array, so adding an item needs no other change.
const MenuTemplate kMenu = {kResourceId, 437, kMenuItems, std::size(kMenuItems)};

// Ctrl and Ctrl+Shift entries are given for both letter cases of each key, so a test can tell from
// the command which case and modifier set matched.
constexpr USHORT kCtrl = AF_CHAR | AF_CONTROL;
constexpr USHORT kCtrlShift = AF_CHAR | AF_SHIFT | AF_CONTROL;
// kF2 has the value 111, the same as kMenuShow, so F2 issues the same command as the menu item
// whose text names F2. F3 and F4 get commands of their own.
const AccelEntry kAccelEntries[] = {
    {kCtrl, 'p', kCtrlSmallP},        {kCtrl, 'P', kCtrlCapitalP},
    {kCtrlShift, 'p', kCtrlShiftSmallP}, {kCtrlShift, 'P', kCtrlShiftCapitalP},
    {kCtrl, 0x81, kCtrlSmallUe},      {kCtrl, 0x9A, kCtrlCapitalUe},
    {kCtrlShift, 0x81, kCtrlShiftSmallUe}, {kCtrlShift, 0x9A, kCtrlShiftCapitalUe},
    {AF_VIRTUALKEY, VK_F2, kF2},      {AF_VIRTUALKEY, VK_F3, kF3},
    {AF_VIRTUALKEY, VK_F4, kF4},
};
const AccelTable kAccelTable = {kResourceId, 437, kAccelEntries, std::size(kAccelEntries)};

// Rows share y values: the entry fields and label at 95, the radio pairs at 75 and 62, the push
// buttons at 4. WS_GROUP on kDlgPlain1 starts a new group, which separates the plain radio buttons
// from the automatic ones.
constexpr ULONG kVisibleTab = WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kDialogItems[] = {
    {kDlgEntry1, WC_ENTRYFIELD, "", ES_AUTOSCROLL | ES_MARGIN | kVisibleTab, 10, 95, 60, 8},
    {kDlgLabel, WC_STATIC, "~Zweites Feld", SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE, 80, 95, 60, 8},
    {kDlgEntry2, WC_ENTRYFIELD, "", ES_AUTOSCROLL | ES_MARGIN | kVisibleTab, 150, 95, 60, 8},
    {kDlgAuto1, WC_BUTTON, "log. Partition", BS_AUTORADIOBUTTON | kVisibleTab, 10, 75, 80, 10},
    {kDlgAuto2, WC_BUTTON, "phys. Partition", BS_AUTORADIOBUTTON | kVisibleTab, 10, 62, 80, 10},
    {kDlgPlain1, WC_BUTTON, "IOCTL", BS_RADIOBUTTON | WS_GROUP | kVisibleTab, 110, 75, 60, 10},
    {kDlgPlain2, WC_BUTTON, "Read/Write", BS_RADIOBUTTON | kVisibleTab, 110, 62, 60, 10},
    {kDlgCombo, WC_COMBOBOX, "", CBS_DROPDOWNLIST | kVisibleTab, 190, 25, 40, 35},
    {kDlgOk, WC_BUTTON, "~OK", BS_PUSHBUTTON | BS_DEFAULT | kVisibleTab, 10, 4, 40, 14},
    {kDlgCancel, WC_BUTTON, "~Abbruch", BS_PUSHBUTTON | kVisibleTab, 60, 4, 44, 14},
};
// RunTestDialog loads this template by kDialogId. It can only be found after InstallTestResources
// has registered it.
const DialogTemplate kDialog = {kDialogId, 437, "Test-Dialog", WS_VISIBLE | WS_CLIPSIBLINGS | FS_DLGBORDER,
                                FCF_TITLEBAR | FCF_SYSMENU, 20, 20, 240, 110, kDialogItems,
                                std::size(kDialogItems)};

// Builds the icon at run time as a solid dark-blue 16×16 PNG encoded into a byte array, so no
// image file is needed.
QByteArray IconPng()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Every message is logged before it is handled, including those passed to WinDefWindowProc, so
// ExpectSequence sees the full order.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    ClientMessages().push_back(pmtest::Message{hwnd, msg, mp1, mp2});
    switch (msg) {
    case WM_CREATE:
        // The MLE starts with zero size; WM_SIZE gives it its real rectangle.
        WinCreateWindow(hwnd, WC_MLE, "", MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                        HWND_TOP, 200, nullptr, nullptr);
        WinCreateWindow(hwnd, WC_BUTTON, "~Einlesen", BS_PUSHBUTTON | WS_VISIBLE, 10, kButtonY, 170, 30, hwnd,
                        HWND_TOP, kButtonId, nullptr, nullptr);
        return nullptr;
    case WM_SIZE:
        // mp2 carries the new width and height. The MLE fills the client above a 50-pel strip kept
        // for the button, which spans y 10 to 40. For example, a 600×350 client puts the MLE at
        // (0, 50) with size 600×300.
        WinSetWindowPos(WinWindowFromID(hwnd, 200), HWND_TOP, 0, 50, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2) - 50,
                        SWP_MOVE | SWP_SIZE);
        return nullptr;
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(TRUE);
    case WM_PAINT: {
        RECTL update;
        const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinFillRect(hps, &update, SYSCLR_WINDOW);
        RECTL window;
        WinQueryWindowRect(hwnd, &window);
        // For a client 350 high, the rectangle runs from y 310 to 350. DT_BOTTOM puts the text on
        // its lower edge, 40 pels below the top, which is what the screenshot test measures.
        RECTL line = {20, window.yTop - 40, window.xRight, window.yTop};
        WinDrawText(hps, -1, clientText, &line, 0, 0, DT_LEFT | DT_BOTTOM | DT_TEXTATTRS | DT_UNDERSCORE);
        WinEndPaint(hps);
        return nullptr;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// An empty optional prints "any", which marks a parameter the table does not check. For example,
// 255 prints as "0xff".
std::string Hex(std::optional<uintptr_t> value)
{
    if (!value)
        return "any";
    std::ostringstream out;
    out << "0x" << std::hex << *value;
    return out.str();
}

std::string Describe(const std::string &role, ULONG msg, std::optional<uintptr_t> mp1,
                     std::optional<uintptr_t> mp2)
{
    return role + " " + Hex(msg) + " mp1=" + Hex(mp1) + " mp2=" + Hex(mp2);
}

}  // namespace

const char *clientText = "Partitionstabelle: gültig!";

// A function-local static, so the log exists before any window procedure runs and is shared by all
// tests; SetUp clears it.
std::vector<pmtest::Message> &ClientMessages()
{
    static std::vector<pmtest::Message> messages;
    return messages;
}

void InstallTestResources()
{
    // These are statics because PmSetProgramResources receives pointers into them, so they must
    // live for the whole process. Later SetUp calls reinstall the same objects instead of building
    // new ones.
    static const QByteArray png = IconPng();
    static const IconImage images[] = {{reinterpret_cast<const unsigned char *>(png.constData()),
                                        static_cast<size_t>(png.size())}};
    static const IconTemplate icon = {kResourceId, images, 1};
    static const ProgramResources resources = {&kMenu, 1, &kAccelTable, 1, &kDialog, 1, &icon, 1};
    PmSetProgramResources(&resources);
    WinRegisterClass(1, kClientClass, ClientProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
}

StdWindow CreateTestWindow(ULONG frameStyle)
{
    StdWindow window;
    ULONG flags = FCF_STANDARD;
    // kResourceId selects the menu, accelerators and icon installed by InstallTestResources, and
    // kClientClass must already be registered, so that function has to run first.
    window.frame = WinCreateStdWindow(HWND_DESKTOP, frameStyle, &flags, kClientClass, "Tarvin-Test", 0,
                                      NULLHANDLE, kResourceId, &window.client);
    return window;
}

void ShowTestWindow(const StdWindow &window, LONG cx, LONG cy)
{
    WinSetWindowPos(window.frame, HWND_TOP, 0, 0, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    // Lets the sizing, showing and painting messages be handled before the caller inspects the
    // window.
    pmtest::RunUntilIdle();
}

uintptr_t Param(MPARAM mp)
{
    return reinterpret_cast<uintptr_t>(mp);
}

void ExpectSequence(const std::vector<pmtest::Message> &actual, const std::map<HWND, std::string> &roles,
                    const std::vector<Expected> &expected)
{
    // Only messages from windows that have a role, and whose (role, message) pair appears in the
    // table, are kept, in their original order. For example, a table listing only ("client",
    // WM_SIZE) ignores the client's WM_PAINT and every frame message.
    std::set<std::pair<std::string, ULONG>> watched;
    for (const Expected &e : expected)
        watched.emplace(e.role, e.msg);
    std::vector<std::pair<std::string, pmtest::Message>> seen;
    for (const pmtest::Message &m : actual) {
        const auto role = roles.find(m.hwnd);
        if (role != roles.end() && watched.count({role->second, m.msg}))
            seen.emplace_back(role->second, m);
    }
    std::ostringstream got;
    for (const auto &[role, m] : seen)
        got << "  " << Describe(role, m.msg, Param(m.mp1), Param(m.mp2)) << "\n";
    // Asserting here stops the index loop below from reading past seen. The failure prints the
    // whole filtered list.
    ASSERT_EQ(seen.size(), expected.size()) << "messages seen:\n" << got.str();
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected &e = expected[i];
        const auto &[role, m] = seen[i];
        // An unset mp1 or mp2 in the table accepts any value.
        const bool same = role == e.role && m.msg == e.msg && (!e.mp1 || *e.mp1 == Param(m.mp1)) &&
                          (!e.mp2 || *e.mp2 == Param(m.mp2));
        EXPECT_TRUE(same) << "message " << i << ": expected " << Describe(e.role, e.msg, e.mp1, e.mp2)
                          << "\nmessages seen:\n" << got.str();
    }
}

ULONG RunTestDialog(HWND owner, PFNWP proc, std::function<void(HWND)> script)
{
    // The script is registered before the modal WinDlgBox call. Its return value is whatever the
    // dialog was dismissed with, for example 1 when the script calls WinDismissDlg(dialog, 1).
    pmtest::OnNextDialog(std::move(script));
    return WinDlgBox(HWND_DESKTOP, owner, proc, NULLHANDLE, kDialogId, nullptr);
}

void PmTest::SetUp()
{
    // Resources and the class come first, and the logs are cleared before the window is created,
    // so creation messages are recorded for this test alone.
    InstallTestResources();
    ClientMessages().clear();
    pmtest::ClearShownBoxes();
    pmtest::ClearBeeps();
    window_ = CreateTestWindow();
    ShowTestWindow(window_);
}

void PmTest::TearDown()
{
    pmtest::StopMessageLog();
    WinDestroyWindow(window_.frame);
    // Handles pending messages for the destroyed window before the next test's SetUp starts.
    pmtest::RunUntilIdle();
}

}  // namespace pmtests
