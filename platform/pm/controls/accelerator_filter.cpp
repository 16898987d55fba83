// SPDX-License-Identifier: Apache-2.0
// Accelerators: a key press anywhere in a frame (the edit control included) that
// matches an entry of the frame's table becomes WM_COMMAND for the client and goes
// no further. An application-wide filter sees the key before any widget does.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "cp437.h"
#include "event_filters.h"
#include "window_table.h"

namespace pmwin {
namespace {

// The character a key stands for, in code page 437, or -1. With Ctrl held the
// platform's text is often empty or a control character, so then the character
// comes from the key code and Shift.
int KeyCharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.size() == 1 && text[0].isPrint())
        return CharToCp437(text[0]);
    const int key = event.key();
    if (key < 0x20 || key > 0xFFFF)
        return -1;
    const QChar character(static_cast<char16_t>(key));
    return CharToCp437((event.modifiers() & Qt::ShiftModifier) ? character.toUpper() : character.toLower());
}

int VirtualKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_F1:
        return VK_F1;
    case Qt::Key_F2:
        return VK_F2;
    case Qt::Key_F3:
        return VK_F3;
    case Qt::Key_F4:
        return VK_F4;
    case Qt::Key_PageUp:
        return VK_PAGEUP;
    case Qt::Key_PageDown:
        return VK_PAGEDOWN;
    default:
        return -1;
    }
}

bool ModifiersMatch(const AccelEntry &entry, Qt::KeyboardModifiers modifiers)
{
    return ((entry.flags & AF_CONTROL) != 0) == ((modifiers & Qt::ControlModifier) != 0) &&
           ((entry.flags & AF_SHIFT) != 0) == ((modifiers & Qt::ShiftModifier) != 0) &&
           ((entry.flags & AF_ALT) != 0) == ((modifiers & Qt::AltModifier) != 0);
}

const AccelEntry *Match(const AccelTable &table, const QKeyEvent &event)
{
    const int character = KeyCharacter(event);
    const int virtualKey = VirtualKey(event);
    for (ULONG i = 0; i < table.count; ++i) {
        const AccelEntry &entry = table.entries[i];
        if (!ModifiersMatch(entry, event.modifiers()))
            continue;
        if ((entry.flags & AF_VIRTUALKEY) && entry.key == virtualKey)
            return &entry;
        if ((entry.flags & AF_CHAR) && !(entry.flags & AF_VIRTUALKEY) && entry.key == character)
            return &entry;
    }
    return nullptr;
}

// The frame whose table applies to a key sent to `receiver`, if any.
const WindowRecord *FrameFor(QObject *receiver)
{
    if (!receiver->isWidgetType())
        return nullptr;
    QWidget *window = static_cast<QWidget *>(receiver)->window();
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return nullptr;
    const WindowRecord *frame = FindWindow(WindowOfWidget(window));
    return frame && frame->kind == Kind::Frame && frame->accelerators ? frame : nullptr;
}

class AcceleratorFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const WindowRecord *frame = FrameFor(receiver);
        if (!frame)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const AccelEntry *entry = Match(*frame->accelerators, key);
        if (!entry)
            return false;
        // The override only claims the key so that no Qt shortcut takes it; the
        // key press that follows carries the command.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            const HWND target = frame->client != NULLHANDLE ? frame->client : frame->hwnd;
            WinPostMsg(target, WM_COMMAND, MPFROMSHORT(entry->command), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        }
        return true;
    }
};

}  // namespace

QObject *MakeAcceleratorFilter(QObject *parent)
{
    auto *filter = new AcceleratorFilter(parent);
    parent->installEventFilter(filter);
    return filter;
}

}  // namespace pmwin
