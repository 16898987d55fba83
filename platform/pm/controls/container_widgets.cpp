// SPDX-License-Identifier: Apache-2.0
#include "container_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>

#include "window_geometry.h"
#include "painting.h"
#include "window_table.h"

namespace pmwin {

// A top-level window with no parent widget.
FrameWidget::FrameWidget() : QWidget(nullptr, Qt::Window) {}

int FrameWidget::menuBarHeight() const
{
    // Zero while no menu bar has been set.
    return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void FrameWidget::closeEvent(QCloseEvent *event)
{
    // The window stays; the program decides what closing means (usually WM_QUIT).
    event->ignore();
    const HWND frame = WindowOfWidget(this);
    const WindowRecord *record = FindWindow(frame);
    if (!record)
        return;
    // WM_CLOSE goes to the client when the frame has one, so that the program's own window
    // procedure sees it; otherwise it goes to the frame.
    const HWND target = record->client != NULLHANDLE ? record->client : frame;
    CallWindowProc(target, WM_CLOSE, nullptr, nullptr);
}

void FrameWidget::resizeEvent(QResizeEvent *)
{
    // Each move or resize copies the widget's new geometry back into the window's record.
    TakeGeometryFromWidget(WindowOfWidget(this));
}

void FrameWidget::moveEvent(QMoveEvent *)
{
    TakeGeometryFromWidget(WindowOfWidget(this));
}

ClientWidget::ClientWidget(QWidget *parent) : QWidget(parent)
{
    // Takes the focus on a click only, not through Tab.
    setFocusPolicy(Qt::ClickFocus);
}

void ClientWidget::paintEvent(QPaintEvent *event)
{
    const HWND hwnd = WindowOfWidget(this);
    // The scope is opened first so that its presentation space serves both messages. The update
    // rectangle is converted with the widget height into the program's coordinates.
    PaintScope scope(hwnd, this, event->rect());
    RECTL update = FromQtRect(event->rect(), height());
    // A nonzero reply to WM_ERASEBACKGROUND asks the layer to fill the area with the window colour
    // before WM_PAINT.
    if (CallWindowProc(hwnd, WM_ERASEBACKGROUND, MPFROMLONG(scope.hps()), MPFROMP(&update)))
        scope.painter().fillRect(event->rect(), WindowColour(this));
    CallWindowProc(hwnd, WM_PAINT, nullptr, nullptr);
}

void ClientWidget::resizeEvent(QResizeEvent *)
{
    TakeGeometryFromWidget(WindowOfWidget(this));
}

void ClientWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The y coordinate is flipped to count from the bottom; with a height of 100, a click on the
    // top row becomes y 99.
    CallWindowProc(WindowOfWidget(this), WM_BUTTON1DOWN, MPFROM2SHORT(at.x(), height() - 1 - at.y()), nullptr);
}

void ClientWidget::keyPressEvent(QKeyEvent *event)
{
    // Only Return or Enter, with no modifier except the keypad flag, becomes WM_CHAR; Shift+Enter
    // goes to QWidget.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    CallWindowProc(WindowOfWidget(this), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_ENTER));
}

// A title bar with the close button, nothing to maximize or resize with.
DialogWidget::DialogWidget(QWidget *ownerWindow)
    : QWidget(ownerWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Blocks input to every other window of the program while it is shown.
    setWindowModality(Qt::ApplicationModal);
}

void DialogWidget::keyPressEvent(QKeyEvent *event)
{
    const HWND dialog = WindowOfWidget(this);
    const WindowRecord *record = FindWindow(dialog);
    // Keys held with any real modifier keep Qt's default handling.
    if (!record || event->modifiers() & ~(Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused push button acts on Enter; otherwise the default button does.
        ULONG id = record->defaultButton;
        const HWND focus = WindowOfWidget(focusWidget());
        const WindowRecord *focused = FindWindow(focus);
        // Only a real QPushButton overrides the default; other button kinds keep the default
        // button's id.
        if (focused && focused->kind == Kind::Button && qobject_cast<QPushButton *>(focused->widget))
            id = focused->id;
        // An id of 0 means there is no default button; the key is still consumed, with no message
        // sent.
        if (id != 0)
            CallWindowProc(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        // Escape always sends DID_CANCEL, marked as coming from an accelerator.
        CallWindowProc(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DialogWidget::closeEvent(QCloseEvent *event)
{
    // Only the dialog procedure closes its dialog (through WinDismissDlg).
    event->ignore();
    CallWindowProc(WindowOfWidget(this), WM_CLOSE, nullptr, nullptr);
}

void DialogWidget::resizeEvent(QResizeEvent *)
{
    TakeGeometryFromWidget(WindowOfWidget(this));
}

void DialogWidget::moveEvent(QMoveEvent *)
{
    TakeGeometryFromWidget(WindowOfWidget(this));
}

}  // namespace pmwin
