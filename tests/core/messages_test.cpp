// SPDX-License-Identifier: Apache-2.0
// ShowMessage: text, buttons, icon and title of the boxes it shows, and its result.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "pm_testing.h"
#include "messages.h"
#include "session.h"

namespace {

// These flags must be in every box, whatever the style.
constexpr ULONG kAlways = MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1;

class ShowMessageTest : public ::testing::Test {
protected:
    void SetUp() override { pmtest::ClearShownBoxes(); }
    void TearDown() override { pmtest::ClearShownBoxes(); }

    static pmtest::ShownBox OnlyBox()
    {
        // Expects exactly one box; with none it returns an empty box, so later checks fail instead
        // of reading past the end.
        const auto boxes = pmtest::ShownBoxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? pmtest::ShownBox{} : boxes.front();
    }
};

TEST_F(ShowMessageTest, StyleChoosesButtonsIconAndTitle)
{
    // These cases pass only if the error flag is bit 0 and the confirm flag is bit 16: confirm
    // picks OK/Cancel with the query icon, error without confirm picks the warning icon, and error
    // picks the default caption in either case.
    const struct {
        uint32_t style;
        ULONG boxStyle;
        bool titleGiven;  // an empty title; without one the layer's default caption
    } cases[] = {
        {MsgStyleNotice, MB_OK | MB_INFORMATION, true},
        {MsgStyleError, MB_OK | MB_WARNING, false},
        {MsgStyleConfirm, MB_OKCANCEL | MB_QUERY, true},
        {MsgStyleConfirm | MsgStyleError, MB_OKCANCEL | MB_QUERY, false},
        // Every other bit is ignored.
        {0x00000002, MB_OK | MB_INFORMATION, true},
        {0xFFFEFFFE, MB_OK | MB_INFORMATION, true},
        {0x80000001, MB_OK | MB_WARNING, false},
        {0xFFFFFFFF, MB_OKCANCEL | MB_QUERY, false},
    };
    for (const auto &c : cases) {
        pmtest::ClearShownBoxes();
        // The argument is left at its default; this text uses none.
        ShowMessage(MsgFieldFormat, c.style);
        const auto box = OnlyBox();
        EXPECT_EQ(box.style, c.boxStyle | kAlways) << std::hex << c.style;
        EXPECT_EQ(box.style & MB_HELP, 0u);
        EXPECT_EQ(box.titleGiven, c.titleGiven) << std::hex << c.style;
        // With a title given it must be empty; without one the default caption is "Fehler".
        if (c.titleGiven)
            EXPECT_EQ(box.title, "") << std::hex << c.style;
        else
            EXPECT_EQ(box.title, "Fehler") << std::hex << c.style;
        EXPECT_EQ(box.text, "Format der Eingabefelder inkorrekt!");
    }
}

TEST_F(ShowMessageTest, ReadErrorWithItsCode)
{
    // The error box has only OK and returns MBID_OK; the code 21 is put into the text in decimal.
    EXPECT_EQ(ShowMessage(MsgReadError, MsgStyleError, 21), MBID_OK);
    const auto box = OnlyBox();
    EXPECT_EQ(box.text, "DOS-Fehler 21 beim Lesen von Sektoren!");
    EXPECT_EQ(box.style, MB_OK | MB_WARNING | kAlways);
    EXPECT_FALSE(box.titleGiven);
}

TEST_F(ShowMessageTest, EveryTextWithItsArgument)
{
    const struct {
        uint32_t index;
        uint32_t argument;
        const char *text;
    } cases[] = {
        {MsgSectorCount, 0, "Anzahl Sektoren muß zwischen 1 und 16 liegen!"},
        {MsgReadError, 4294967295u, "DOS-Fehler 4294967295 beim Lesen von Sektoren!"},
        {MsgConfirmSave, 0, "Wollen Sie wirklich abspeichern?"},
        {MsgInconsistent, 0, "Abzuspeichernde Daten sind inkonsistent! Bitte Eingabefeld korrigieren!"},
        {MsgWriteError, 19, "DOS-Fehler 19 beim Schreiben von Sektoren!"},
        {MsgFieldFormat, 0, "Format der Eingabefelder inkorrekt!"},
        {MsgConvertError, 0, "DOS_Fehler 0 bei Sektorumrechnung!"},
        {MsgEndOfDrive, 0, "Ende des Laufwerks erreicht."},
        {MsgStartOfDrive, 0, "Anfang des Laufwerks erreicht."},
        {MsgEndOfDisk, 0, "Ende des Datentr\x84gers erreicht."},
        {MsgStartOfDisk, 0, "Anfang des Datentr\x84gers erreicht."},
    };
    for (const auto &c : cases) {
        pmtest::ClearShownBoxes();
        ShowMessage(c.index, MsgStyleNotice, c.argument);
        EXPECT_EQ(OnlyBox().text, c.text);
    }
    // Code page 437: "muß" is 6D 75 E1.
    EXPECT_NE(std::strstr(messageTable[MsgSectorCount], "mu\xE1 "), nullptr);
}

TEST_F(ShowMessageTest, AboutTextLayout)
{
    ShowMessage(MsgAbout, MsgStyleNotice);
    const std::string text = OnlyBox().text;
    // Six lines split at '\n'; the last line carries the version from TARVIN_VERSION.
    EXPECT_LT(text.size(), 100u);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], "Tarvin");
    EXPECT_EQ(lines[1], "");
    EXPECT_NE(lines[2].find("Disk-Editor"), std::string::npos);
    EXPECT_EQ(lines[3], "");
    EXPECT_NE(lines[4].find("Herausgegeben"), std::string::npos);
    EXPECT_EQ(lines[5], "Version " TARVIN_VERSION);
}

TEST_F(ShowMessageTest, ConfirmReturnsTheButtonPressed)
{
    // The queued answers come back in order: MBID_OK as 1, then MBID_CANCEL as 2.
    pmtest::AnswerNextBoxes({MBID_OK, MBID_CANCEL});
    EXPECT_EQ(ShowMessage(MsgConfirmSave, MsgStyleConfirm), 1);
    EXPECT_EQ(ShowMessage(MsgConfirmSave, MsgStyleConfirm), 2);
    // Escape on a confirm box counts as Cancel.
    pmtest::AnswerNextBoxWithEscape();
    EXPECT_EQ(ShowMessage(MsgConfirmSave, MsgStyleConfirm), MBID_CANCEL);
}

TEST_F(ShowMessageTest, OwnedByTheMainFrameOnceItExists)
{
    ShowMessage(MsgAbout, MsgStyleNotice);
    // Before hwndFrame is set, the box has no owner.
    EXPECT_EQ(OnlyBox().owner, static_cast<HWND>(NULLHANDLE));

    pmtest::ClearShownBoxes();
    const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Tarvin", 0, 0, 0, 300, 200, NULLHANDLE,
                                       HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(frame, static_cast<HWND>(NULLHANDLE));
    hwndFrame = frame;
    ShowMessage(MsgAbout, MsgStyleNotice);
    // hwndFrame is cleared before the check, so a failing expectation cannot leave it set for
    // later tests.
    hwndFrame = NULLHANDLE;
    EXPECT_EQ(OnlyBox().owner, frame);
    WinDestroyWindow(frame);
}

}  // namespace
