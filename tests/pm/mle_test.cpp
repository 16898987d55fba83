// SPDX-License-Identifier: Apache-2.0
// The multi-line edit: text goes in and comes out byte for byte, overtyping keeps
// the length, and what code page 437 cannot hold comes out as '?'.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QStyleHints>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <cstring>

#include "test_windows.h"

namespace pmtests {
namespace {

constexpr ULONG kMle = 200;

// 544 lines of 79 printable characters (0x20..0xFE cycling) and an LF: 43,520 bytes.
std::string FullText()
{
    std::string text;
    unsigned char next = 0x20;
    for (int line = 0; line < 544; ++line) {
        for (int column = 0; column < 79; ++column) {
            text.push_back(static_cast<char>(next));
            next = next == 0xFE ? 0x20 : next + 1;
        }
        text.push_back('\n');
    }
    return text;
}

class MleTest : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        mle_ = WinWindowFromID(window_.client, kMle);
    }

    void Import(std::string text)
    {
        WinSendMsg(mle_, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(65535));
        WinSendMsg(mle_, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), nullptr);
        WinSendMsg(mle_, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(text.size()));
        IPT point = 0;
        EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_IMPORT, MPFROMP(&point), MPFROMLONG(text.size()))), text.size());
    }

    std::string Export()
    {
        WinSendMsg(mle_, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS), nullptr);
        ULONG length = LONGFROMMR(WinSendMsg(mle_, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1)));
        std::string text(length, '\0');
        WinSendMsg(mle_, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(length));
        IPT start = 0;
        const ULONG delivered = LONGFROMMR(WinSendMsg(mle_, MLM_EXPORT, MPFROMP(&start), MPFROMP(&length)));
        text.resize(delivered);
        return text;
    }

    QPlainTextEdit *Widget() const
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *edit = qobject_cast<QPlainTextEdit *>(widget); edit && edit->isVisible())
                return edit;
        return nullptr;
    }

    HWND mle_ = NULLHANDLE;
};

TEST_F(MleTest, EveryPrintableCodePage437TextComesBackByteForByte)
{
    const std::string text = FullText();
    Import(text);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1))), 43520u);
    EXPECT_TRUE(Export() == text);
    EXPECT_TRUE(pmtest::EditText(mle_) == text);
    EXPECT_EQ(Widget()->document()->blockCount(), 545);
}

TEST_F(MleTest, CharactersReachQtAsCodePage437Defines)
{
    QStringDecoder decoder("IBM437");
    if (!decoder.isValid())
        GTEST_SKIP() << "this Qt has no code page 437 decoder to compare with";
    std::string bytes;
    for (int b = 0x20; b <= 0xFE; ++b)
        // Where the two tables may differ: ICU has a control character at 0x7F where
        // the chart has the house sign, and Greek mu at 0xE6 for the micro sign.
        if (b != 0x7F && b != 0xE6)
            bytes.push_back(static_cast<char>(b));
    Import(bytes);
    const QString expected = decoder.decode(QByteArray::fromStdString(bytes));
    EXPECT_EQ(Widget()->document()->firstBlock().text(), expected);
}

TEST_F(MleTest, ExportStopsAtTheBufferAndAdvancesTheStart)
{
    Import("abc\ndef");
    std::string buffer(4, '\0');
    WinSendMsg(mle_, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(buffer.size()));
    IPT start = 2;
    ULONG length = 100;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_EXPORT, MPFROMP(&start), MPFROMP(&length))), 4u);
    EXPECT_EQ(buffer, "c\nde");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(4), MPFROMLONG(2))), 2u);

    // An import never reads beyond the exchange buffer it was given.
    char two[2] = {'x', 'y'};
    WinSendMsg(mle_, MLM_SETIMPORTEXPORT, MPFROMP(two), MPFROMLONG(sizeof two));
    IPT point = 0;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_IMPORT, MPFROMP(&point), MPFROMLONG(1000))), 2u);
    EXPECT_EQ(point, 2);
    EXPECT_EQ(pmtest::EditText(mle_), "xyabc\ndef");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(65535))), 9u);
    EXPECT_EQ(pmtest::EditText(mle_), "");
}

// A read replaces the whole text: the user's undo key must not bring back the run
// before it, nor empty the control. Edits typed afterwards are undone as usual.
TEST_F(MleTest, ImportLeavesNothingToUndo)
{
    Import("first run\n");
    Import("second run\n");
    QTextDocument *doc = Widget()->document();
    EXPECT_FALSE(doc->isUndoAvailable());
    EXPECT_FALSE(doc->isRedoAvailable());
    WinSetFocus(HWND_DESKTOP, mle_);
    pmtest::PressKey(mle_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pmtest::EditText(mle_), "second run\n");

    pmtest::PressKey(mle_, Qt::Key_Insert, Qt::NoModifier);
    pmtest::TypeText(mle_, "S");
    EXPECT_EQ(pmtest::EditText(mle_), "Ssecond run\n");
    EXPECT_TRUE(doc->isUndoAvailable());
    pmtest::PressKey(mle_, Qt::Key_Z, Qt::ControlModifier);
    pmtest::PressKey(mle_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pmtest::EditText(mle_), "second run\n");

    Import("third run\n");
    EXPECT_FALSE(doc->isUndoAvailable());
    EXPECT_FALSE(doc->isRedoAvailable());
}

// A read shows the new run from its first line, whatever the view showed of the run
// before: the scroll bar at its top and the first line at the top of the view.
TEST_F(MleTest, ImportShowsTheRunFromItsFirstLine)
{
    WinSetWindowPos(mle_, HWND_TOP, 0, 0, 300, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    QPlainTextEdit *edit = Widget();
    ASSERT_NE(edit, nullptr);
    for (int read = 0; read < 3; ++read) {
        Import(FullText());
        pmtest::RunUntilIdle();
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0) << "read " << read;
        EXPECT_LT(edit->cursorRect().top(), edit->fontMetrics().height()) << "read " << read;
        // The user scrolls down before the next read.
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum() / 2);
        pmtest::RunUntilIdle();
    }
}

// After a read the first key typed overtypes the first character of the dump.
TEST_F(MleTest, ImportPutsTheCaretAtTheStart)
{
    Import("0123\n4567\n");
    EXPECT_EQ(Widget()->textCursor().position(), 0);
    WinSetFocus(HWND_DESKTOP, mle_);
    pmtest::TypeText(mle_, "A");
    EXPECT_EQ(pmtest::EditText(mle_), "A123\n4567\n");
}

struct TypingCase {
    const char *name;
    bool insertMode;
    long caret;
    const char *typed;
    const char *expected;
};

class MleTypingTest : public MleTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(MleTypingTest, TypingReplacesOrInserts)
{
    const TypingCase &c = GetParam();
    Import("0123\n4567\n");
    EXPECT_TRUE(pmtest::IsOverwriteMode(mle_));
    if (c.insertMode) {
        WinSetFocus(HWND_DESKTOP, mle_);
        pmtest::PressKey(mle_, Qt::Key_Insert, Qt::NoModifier);
        EXPECT_FALSE(pmtest::IsOverwriteMode(mle_));
    }
    pmtest::SetCaret(mle_, c.caret);
    pmtest::TypeText(mle_, c.typed);
    EXPECT_EQ(pmtest::EditText(mle_), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, MleTypingTest, ::testing::Values(
    TypingCase{"OverwriteKeepsTheLength", false, 1, "AB", "0AB3\n4567\n"},
    TypingCase{"OverwriteAtLineEndKeepsTheLineEnd", false, 3, "xyz", "012xyz\n4567\n"},
    TypingCase{"InsertLengthens", true, 1, "AB", "0AB123\n4567\n"},
    TypingCase{"UmlautsTypedAsCodePage437", false, 5, "äÖß", "0123\näÖß7\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MleTest, TypedCharacterWithoutCodePage437FormComesOutAsQuestionMark)
{
    Import("abc");
    pmtest::SetCaret(mle_, 1);
    WinSetFocus(HWND_DESKTOP, mle_);
    QKeyEvent euro(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x20AC)));
    QApplication::sendEvent(Widget(), &euro);
    EXPECT_EQ(pmtest::EditText(mle_), "a?c");
}

TEST_F(MleTest, SystemMonospacedGivesAFixedPitchFont)
{
    const char font[] = "10.System Monospaced";
    EXPECT_TRUE(WinSetPresParam(mle_, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
    EXPECT_TRUE(QFontInfo(Widget()->font()).fixedPitch());
    EXPECT_EQ(Widget()->font().pointSize(), 10);
    EXPECT_FALSE(WinSetPresParam(mle_, PP_FONTNAMESIZE, 6, const_cast<char *>("x.Mono")));
}

// The share of dark pixels in a rectangle of an image.
double DarkShare(const QImage &image, const QRect &rect)
{
    int dark = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++all)
            dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    return all ? static_cast<double>(dark) / all : 0.0;
}

// Grabbed as the user sees it: in overwrite mode a block covers the character the
// next key replaces, in insert mode only a thin line stands before it.
TEST_F(MleTest, OverwriteCaretIsAVisibleBlockInsertCaretAThinLine)
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);   // a caret that stays on for the grab
    const char font[] = "12.System Monospaced";
    WinSetPresParam(mle_, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font));
    WinSetWindowPos(mle_, HWND_TOP, 40, 60, 400, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    Import("        \n        \n");
    WinSetFocus(HWND_DESKTOP, mle_);
    pmtest::RunUntilIdle();
    QPlainTextEdit *edit = Widget();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(pmtest::IsOverwriteMode(mle_));

    const int charWidth = QFontMetrics(edit->font()).horizontalAdvance(QLatin1Char('0'));
    const auto cell = [edit, charWidth] {
        const QRect caret = edit->cursorRect();
        const QPoint topLeft = edit->viewport()->mapTo(edit->window(), caret.topLeft());
        return QRect(topLeft, QSize(charWidth, caret.height())).adjusted(1, 1, -1, -1);
    };
    const std::string overwritePng = PM_ARTIFACT_DIR "/pm_mle_overwrite_caret.png";
    ASSERT_TRUE(pmtest::GrabPng(window_.frame, overwritePng));
    const double overwriteShare = DarkShare(QImage(QString::fromStdString(overwritePng)), cell());

    pmtest::PressKey(mle_, Qt::Key_Insert, Qt::NoModifier);
    ASSERT_FALSE(pmtest::IsOverwriteMode(mle_));
    const std::string insertPng = PM_ARTIFACT_DIR "/pm_mle_insert_caret.png";
    ASSERT_TRUE(pmtest::GrabPng(window_.frame, insertPng));
    const double insertShare = DarkShare(QImage(QString::fromStdString(insertPng)), cell());
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);

    EXPECT_GT(overwriteShare, 0.8) << "the block fills the character cell";
    EXPECT_LT(insertShare, 0.4) << "the line leaves the cell mostly empty";
}


// A subclass sees each typed character first (WM_CHAR): here it refuses 'x', types "Z"
// itself for 'z' through the selection messages, and leaves every other key to the control.
struct OfferedKey {
    USHORT flags;
    USHORT character;
    BOOL insertMode;
};
PFNWP mleProcedure = nullptr;
std::vector<OfferedKey> offeredKeys;

MRESULT RefusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_CHAR)
        return mleProcedure(hwnd, msg, mp1, mp2);
    const USHORT character = SHORT1FROMMP(mp2);
    offeredKeys.push_back(
        {SHORT1FROMMP(mp1), character, static_cast<BOOL>(WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE))});
    if (character == 'x')
        return MRFROMLONG(TRUE);
    if (character == 'z') {
        const auto caret =
            static_cast<LONG>(LONGFROMMR(WinSendMsg(hwnd, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), nullptr)));
        WinSendMsg(hwnd, MLM_SETSEL, MPFROMLONG(caret), MPFROMLONG(caret + 1));
        WinSendMsg(hwnd, MLM_INSERT, MPFROMP("Z"), nullptr);
        return MRFROMLONG(TRUE);
    }
    return mleProcedure(hwnd, msg, mp1, mp2);
}

TEST_F(MleTest, ASubclassSeesEachTypedCharacterFirst)
{
    Import("abcdef\n");
    mleProcedure = WinSubclassWindow(mle_, RefusingProc);
    ASSERT_NE(mleProcedure, nullptr);
    offeredKeys.clear();
    pmtest::SetCaret(mle_, 1);
    pmtest::TypeCharacters(mle_, QStringLiteral("xzy\u20AC"));
    EXPECT_EQ(pmtest::EditText(mle_), "aZy?ef\n");
    ASSERT_EQ(offeredKeys.size(), 4u);
    EXPECT_EQ(offeredKeys[0].flags, KC_CHAR);
    EXPECT_EQ(offeredKeys[0].character, 'x');
    EXPECT_EQ(offeredKeys[3].flags, KC_CHAR | KC_INVALIDCHAR) << "the euro sign has no code page 437 form";
    EXPECT_FALSE(offeredKeys[0].insertMode);

    // Keys that type no character are not offered; the insert mode is the control's.
    pmtest::PressKey(mle_, Qt::Key_Insert, Qt::NoModifier);
    pmtest::TypeText(mle_, "x\n");
    ASSERT_EQ(offeredKeys.size(), 5u);
    EXPECT_TRUE(offeredKeys[4].insertMode);
    EXPECT_EQ(pmtest::EditText(mle_), "aZy?\nef\n");
    WinSubclassWindow(mle_, mleProcedure);
}

TEST_F(MleTest, SelectedTextIsCopiedWithinItsBuffer)
{
    Import("0123\n4567\n");
    WinSendMsg(mle_, MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(7));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYSEL, MPFROMLONG(MLFQS_ANCHORSEL), nullptr)), 3u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), nullptr)), 7u);
    char text[8];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYSELTEXT, MPFROMP(text), MPFROMLONG(sizeof text))), 4u);
    EXPECT_STREQ(text, "3\n45");
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYSELTEXT, MPFROMP(text), MPFROMLONG(3))), 2u);
    EXPECT_STREQ(text, "3\n");
    EXPECT_EQ(text[3], '#');
    // A selection past the end ends at the end.
    WinSendMsg(mle_, MLM_SETSEL, MPFROMLONG(8), MPFROMLONG(500));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(mle_, MLM_QUERYSELTEXT, MPFROMP(text), MPFROMLONG(sizeof text))), 2u);
}

}  // namespace
}  // namespace pmtests
