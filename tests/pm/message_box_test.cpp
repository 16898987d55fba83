// SPDX-License-Identifier: Apache-2.0
// Message boxes: the button pressed, Cancel for Escape where there is a Cancel
// button, and the default caption when no title is given.
#include <QGuiApplication>

#include "test_windows.h"

namespace pmtests {
namespace {

enum class Answer { Ok, Cancel, Escape, None };

struct BoxCase {
    const char *name;
    ULONG style;
    Answer answer;
    ULONG expected;
};

class MessageBoxTest : public PmTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ReturnsTheButtonThatClosedTheBox)
{
    const BoxCase &c = GetParam();
    if (c.answer == Answer::Ok)
        pmtest::AnswerNextBoxes({MBID_OK});
    else if (c.answer == Answer::Cancel)
        pmtest::AnswerNextBoxes({MBID_CANCEL});
    else if (c.answer == Answer::Escape)
        pmtest::AnswerNextBoxWithEscape();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, window_.frame, "Wollen Sie wirklich abspeichern?", "", 0, c.style),
              c.expected);
    ASSERT_EQ(pmtest::ShownBoxes().size(), 1u);
    EXPECT_EQ(pmtest::ShownBoxes()[0].result, c.expected);
}

constexpr ULONG kConfirm = MB_OKCANCEL | MB_QUERY | MB_MOVEABLE | MB_APPLMODAL | MB_DEFBUTTON1;
constexpr ULONG kNotice = MB_OK | MB_INFORMATION | MB_MOVEABLE | MB_APPLMODAL;

INSTANTIATE_TEST_SUITE_P(Answers, MessageBoxTest, ::testing::Values(
    BoxCase{"OkOnConfirm", kConfirm, Answer::Ok, MBID_OK},
    BoxCase{"CancelOnConfirm", kConfirm, Answer::Cancel, MBID_CANCEL},
    BoxCase{"EscapeOnConfirm", kConfirm, Answer::Escape, MBID_CANCEL},
    BoxCase{"UnscriptedTakesTheDefault", kConfirm, Answer::None, MBID_OK},
    BoxCase{"EscapeWithoutCancelButton", kNotice, Answer::Escape, MBID_OK}),
    [](const auto &info) { return std::string(info.param.name); });

class MessageBoxRecordTest : public PmTest {};

TEST_F(MessageBoxRecordTest, TextStyleOwnerAndTitleAreRecorded)
{
    const ULONG error = MB_OK | MB_WARNING | MB_MOVEABLE;
    WinMessageBox(HWND_DESKTOP, window_.frame, "DOS-Fehler 21 beim Lesen von Sektoren!", nullptr, 0, error);
    WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Anzahl Sektoren muß zwischen 1 und 16 liegen!", "", 0, kNotice);
    const std::vector<pmtest::ShownBox> boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "DOS-Fehler 21 beim Lesen von Sektoren!");
    EXPECT_EQ(boxes[0].title, "Fehler");
    EXPECT_FALSE(boxes[0].titleGiven);
    EXPECT_EQ(boxes[0].style, error);
    EXPECT_EQ(boxes[0].owner, window_.frame);
    EXPECT_EQ(boxes[1].text, "Anzahl Sektoren muß zwischen 1 und 16 liegen!");
    EXPECT_EQ(boxes[1].title, "");
    EXPECT_TRUE(boxes[1].titleGiven);
    EXPECT_EQ(boxes[1].owner, static_cast<HWND>(NULLHANDLE));
}

// Qt fills the title bar of a window with an empty title with the application's
// (display) name; the layer gives it none, so a box the program opens with an empty
// title shows an empty title bar, and one without a title the default caption.
TEST_F(MessageBoxRecordTest, AnEmptyTitleGetsNoProgramNameFromTheWindowSystem)
{
    EXPECT_TRUE(QGuiApplication::applicationName().isEmpty());
    EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty());
    WinMessageBox(HWND_DESKTOP, window_.frame, "Sektor geschrieben.", "", 0, kNotice);
    WinMessageBox(HWND_DESKTOP, window_.frame, "Sektor geschrieben.", nullptr, 0, kNotice);
    const std::vector<pmtest::ShownBox> boxes = pmtest::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[1].title, "Fehler");
}

}  // namespace
}  // namespace pmtests
