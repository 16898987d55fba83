// SPDX-License-Identifier: Apache-2.0
// The test driver: looks at windows and acts on them as a user would, through
// the same Qt events a real mouse and keyboard give.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>

#include "container_widgets.h"
#include "cp437.h"
#include "desktop_placement.h"
#include "window_geometry.h"
#include "menu_bar.h"
#include "message_queue.h"
#include "mle_widget.h"
#include "pm_testing.h"
#include "window_table.h"
#include "window_text.h"

namespace pmtest {
namespace {

using pmwin::FindWindow;
using pmwin::WindowRecord;

// Gives null both when the handle has no record and when the record holds no widget, so every
// caller below checks it and then does nothing.
QWidget *WidgetOf(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    return record ? record->widget.data() : nullptr;
}

// The dynamic_cast gives null for any widget that is not a multi-line edit, so EditText, SetCaret
// and IsOverwriteMode fall back to an empty text, no change and false.
pmwin::MleWidget *MleOf(HWND hwnd)
{
    return dynamic_cast<pmwin::MleWidget *>(WidgetOf(hwnd));
}

// A user can reach only what is shown and enabled; a test that tries otherwise
// has a mistake, which this says.
bool Reachable(HWND hwnd, const char *action)
{
    if (WinIsWindowVisible(hwnd) && WinIsWindowEnabled(hwnd))
        return true;
    // Only reports the mistake: the caller then skips the action and does not fail the test
    // itself.
    std::fprintf(stderr, "pmtest: %s on window %u, which is hidden, disabled or gone\n", action,
                 static_cast<unsigned>(hwnd));
    return false;
}

// As the platform delivers a key: the shortcut override first, then the press
// (through the application's filters to the widget), then the release.
void DeliverKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    // The override starts ignored, so the key counts as a shortcut unless the target accepts it
    // and claims the key as ordinary input.
    override.ignore();
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// The key a character is typed with.
int KeyOf(QChar character)
{
    if (character == QLatin1Char('\n'))
        return Qt::Key_Return;
    if (character == QLatin1Char('\t'))
        return Qt::Key_Tab;
    // Qt's key code for a letter is its upper-case code, so both 'a' and 'A' give Key_A; Shift is
    // added separately by the caller.
    return static_cast<int>(character.toUpper().unicode());
}

}  // namespace

void RunUntilIdle()
{
    // Each round lets Qt deliver what is pending (paints, deferred deletes,
    // timers due now), then runs the program's messages of the current level; a
    // message may cause more events and the other way round.
    for (int quietRounds = 0; quietRounds < 2;) {
        // The plain call delivers every posted event except deferred deletes, which is why the
        // next line asks for those by type.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool ran = false;
        while (pmwin::DispatchOneQueued())
            ran = true;
        // Stops only after two rounds in a row with no program message, because events from one
        // round can queue messages for the next; a round that ran anything resets the count to
        // zero.
        quietRounds = ran ? 0 : quietRounds + 1;
    }
}

HWND FrameOf(HWND client)
{
    const WindowRecord *record = FindWindow(client);
    if (!record)
        return NULLHANDLE;
    // A frame or a dialog counts as its own frame.
    if (record->kind == pmwin::Kind::Frame || record->kind == pmwin::Kind::Dialog)
        return client;
    const WindowRecord *parent = FindWindow(record->parent);
    // A child whose parent is not a frame, such as a control inside a dialog, gives NULLHANDLE.
    return parent && parent->kind == pmwin::Kind::Frame ? parent->hwnd : NULLHANDLE;
}

bool IsVisible(HWND hwnd)
{
    return WinIsWindowVisible(hwnd) != FALSE;
}

bool IsEnabled(HWND hwnd)
{
    return WinIsWindowEnabled(hwnd) != FALSE;
}

bool IsChecked(HWND radioButton)
{
    return LONGFROMMR(WinSendMsg(radioButton, BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

HWND FocusWindow()
{
    return WinQueryFocus(HWND_DESKTOP);
}

RECTL WindowRect(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    if (!record)
        return RECTL{0, 0, 0, 0};
    // Built from the record's stored origin and size, so x 10, y 20, cx 100, cy 50 gives {10, 20,
    // 110, 70}.
    return RECTL{record->x, record->y, record->x + record->cx, record->y + record->cy};
}

std::string WindowText(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    return record && record->widget ? pmwin::WindowTextOf(*record) : std::string();
}

std::vector<std::string> ListItems(HWND comboBox)
{
    std::vector<std::string> items;
    const LONG count = static_cast<LONG>(LONGFROMMR(WinSendMsg(comboBox, LM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (LONG i = 0; i < count; ++i) {
        char buffer[256];
        // The buffer size goes with the request, so longer item texts come back cut to fit the 256
        // bytes.
        WinSendMsg(comboBox, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), MPFROMP(buffer));
        items.emplace_back(buffer);
    }
    return items;
}

int SelectedIndex(HWND comboBox)
{
    const auto *combo = qobject_cast<QComboBox *>(WidgetOf(comboBox));
    // Also -1 when the handle is not a combo box at all.
    return combo ? combo->currentIndex() : -1;
}

void Click(HWND button)
{
    auto *widget = qobject_cast<QAbstractButton *>(WidgetOf(button));
    if (!widget || !Reachable(button, "Click"))
        return;
    widget->click();
    RunUntilIdle();
}

void SelectListItem(HWND comboBox, int index)
{
    auto *combo = qobject_cast<QComboBox *>(WidgetOf(comboBox));
    if (!combo || !Reachable(comboBox, "SelectListItem"))
        return;
    combo->setCurrentIndex(index);
    RunUntilIdle();
}

void ClickMenuItem(HWND frame, ULONG id)
{
    const auto *widget = dynamic_cast<pmwin::FrameWidget *>(WidgetOf(frame));
    if (!widget || !widget->menuBar() || !Reachable(frame, "ClickMenuItem"))
        return;
    QMenu *menu = nullptr;
    QAction *item = pmwin::FindMenuItem(widget->menuBar(), id, &menu);
    if (!item) {
        std::fprintf(stderr, "pmtest: no menu item %u\n", static_cast<unsigned>(id));
        return;
    }
    // An item that sits in a pull-down needs that pull-down opened first; an item on the bar
    // itself leaves menu null and is triggered directly.
    if (menu) {
        menu->popup(widget->menuBar()->mapToGlobal(widget->menuBar()->rect().bottomLeft()));
        // Lets the popup actually show, so the layer sees the menu open before the item is chosen.
        QCoreApplication::processEvents();
    }
    item->trigger();
    if (menu)
        menu->hide();
    RunUntilIdle();
}

std::vector<std::pair<ULONG, std::string>> MenuItems(HWND frame, ULONG pullDown)
{
    std::vector<std::pair<ULONG, std::string>> items;
    const auto *widget = dynamic_cast<pmwin::FrameWidget *>(WidgetOf(frame));
    QMenu *menu = widget && widget->menuBar() ? pmwin::FindPullDown(widget->menuBar(), pullDown) : nullptr;
    if (!menu)
        return items;
    // The pull-down is opened the same way as in ClickMenuItem so that its items are filled in
    // before they are read.
    menu->popup(widget->menuBar()->mapToGlobal(widget->menuBar()->rect().bottomLeft()));
    QCoreApplication::processEvents();
    RunUntilIdle();
    // Separators carry no id and are skipped; every other item's id comes from the property the
    // menu bar code sets on its actions.
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            items.push_back({action->property("pmwin.menuItemId").value<ULONG>(), pmwin::ToCp437(action->text())});
    menu->hide();
    RunUntilIdle();
    return items;
}

void ClickAt(HWND window, LONG x, LONG y)
{
    QWidget *widget = WidgetOf(window);
    if (!widget)
        return;
    // Flips the y axis, since Qt counts from the top: in a widget 100 high, y 0 becomes row 99.
    // Only a press is sent, with no release.
    const QPointF at(x, widget->height() - 1 - y);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    RunUntilIdle();
}

void PressKey(HWND window, int qtKey, int qtModifiers, const std::string &text)
{
    QWidget *widget = WidgetOf(window);
    if (!widget)
        return;
    QWidget *top = widget->window();
    // The key goes where the keyboard focus would send it: the focus widget of the top-level
    // window, else the window itself.
    QWidget *target = top->focusWidget() ? top->focusWidget() : top;
    DeliverKey(target, qtKey, Qt::KeyboardModifiers(qtModifiers), pmwin::FromCp437(text));
    RunUntilIdle();
}

void TypeText(HWND window, const std::string &text)
{
    TypeCharacters(window, pmwin::FromCp437(text));
}

void TypeCharacters(HWND window, const QString &text)
{
    QWidget *widget = WidgetOf(window);
    if (!widget || !Reachable(window, "TypeText"))
        return;
    // Focus is set first, so the widget treats the following keys as typed input.
    widget->setFocus(Qt::OtherFocusReason);
    for (const QChar character : text) {
        // An upper-case character is sent with Shift; the rest, digits and punctuation included,
        // have no modifier.
        const Qt::KeyboardModifiers shift = character.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        // A newline arrives as Key_Return with text "\r", as a real Enter key gives.
        const QString keyText = character == QLatin1Char('\n') ? QStringLiteral("\r") : QString(character);
        DeliverKey(widget, KeyOf(character), shift, keyText);
    }
    RunUntilIdle();
}

void ResizeClient(HWND frame, LONG cx, LONG cy)
{
    auto *widget = dynamic_cast<pmwin::FrameWidget *>(WidgetOf(frame));
    if (!widget)
        return;
    // The frame is sized to the requested client height plus the menu bar, so a client of 200
    // under a 25-high bar makes the frame 225 high; the width passes through unchanged.
    widget->resize(cx, cy + widget->menuBarHeight());
    // A hidden window gets its resize event only when shown; take the size now.
    pmwin::TakeGeometryFromWidget(frame);
    RunUntilIdle();
}

void CloseWindow(HWND frameOrDialog)
{
    if (QWidget *widget = WidgetOf(frameOrDialog))
        widget->close();
    RunUntilIdle();
}

std::string EditText(HWND mle)
{
    const pmwin::MleWidget *edit = MleOf(mle);
    return edit ? edit->text() : std::string();
}

void SetCaret(HWND mle, long position)
{
    pmwin::MleWidget *edit = MleOf(mle);
    if (!edit)
        return;
    QTextCursor cursor = edit->textCursor();
    // The position is held to the text's range, so -5 becomes 0 and a value past the end becomes
    // the length.
    cursor.setPosition(static_cast<int>(std::clamp(position, 0L, edit->length())));
    edit->setTextCursor(cursor);
}

bool IsOverwriteMode(HWND mle)
{
    const pmwin::MleWidget *edit = MleOf(mle);
    return edit && edit->overwriteMode();
}

QPoint PlacedFrameTopLeft(const QRect &available, LONG x, LONG y, int frameHeight)
{
    return pmwin::FrameTopLeft(available, x, y, frameHeight);
}

POINTL DesktopPositionOfFrame(const QRect &available, const QRect &frameGeometry)
{
    return pmwin::DesktopPosition(available, frameGeometry);
}

bool GrabPng(HWND window, const std::string &path)
{
    QWidget *widget = WidgetOf(window);
    if (!widget)
        return false;
    // Grabs the whole top-level window, so the handle of a control yields its frame or dialog as
    // well.
    return widget->window()->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace pmtest
