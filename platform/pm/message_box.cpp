// WinMessageBox on QMessageBox: German buttons, the default caption "Fehler" when
// the caller gives no title, and Cancel for every way of closing a box that has one.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "api_guard.h"
#include "cp437.h"
#include "test_state.h"
#include "window_table.h"

namespace pmwin {
namespace {

constexpr const char *kDefaultCaption = "Fehler";

// Only bits 0x00F0 choose the icon, so the button bits do not matter: MB_OKCANCEL | MB_WARNING is
// 0x21, masked to 0x20, and gives Warning. MB_NOICON (0) and any other value give no icon.
QMessageBox::Icon IconOf(ULONG style)
{
    switch (style & 0x00F0u) {
    case MB_QUERY:
        return QMessageBox::Question;
    case MB_WARNING:
        return QMessageBox::Warning;
    case MB_INFORMATION:
        return QMessageBox::Information;
    case MB_ERROR:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

// The test driver answers the box from inside its loop, as a user would.
void AnswerFromScript(QMessageBox &box, QAbstractButton *ok, QAbstractButton *cancel)
{
    // A box with no scripted answer is answered with OK, its default button.
    const BoxAnswer answer = TakeBoxAnswer().value_or(BoxAnswer::Ok);
    // The zero-delay timer fires only once exec() below has started the box's loop. The box is the
    // context object, and it outlives exec(), so capturing it by reference holds.
    QTimer::singleShot(0, &box, [&box, ok, cancel, answer] {
        if (answer == BoxAnswer::Ok) {
            ok->click();
        } else if (answer == BoxAnswer::Cancel && cancel) {
            cancel->click();
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
        }
    });
}

ULONG ShowBox(HWND owner, PCSZ text, PCSZ title, ULONG style)
{
    const WindowRecord *ownerRecord = FindWindow(owner);
    // The owner's top-level window is the parent. An unknown handle, or one without a widget,
    // leaves the box without a parent.
    QWidget *ownerWidget = ownerRecord && ownerRecord->widget ? ownerRecord->widget->window() : nullptr;

    QMessageBox box(ownerWidget);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(FromCp437(text));
    box.setWindowTitle(title ? FromCp437(title) : QString::fromLatin1(kDefaultCaption));
    box.setIcon(IconOf(style));
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr;
    // The low four bits give the button set, and only MB_OKCANCEL adds Cancel. Escape then means
    // Cancel, otherwise OK.
    if ((style & 0x000Fu) == MB_OKCANCEL) {
        cancel = box.addButton(QStringLiteral("Abbruch"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);

    if (IsTestMode())
        AnswerFromScript(box, ok, cancel);
    box.exec();
    // Any way of closing other than OK yields Cancel when the box has one, and OK when it does
    // not.
    const ULONG result = box.clickedButton() == ok ? MBID_OK : (cancel ? MBID_CANCEL : MBID_OK);

    if (IsTestMode())
        RecordBox(pmtest::ShownBox{text ? text : "", ToCp437(box.windowTitle()), title != nullptr, style, owner,
                                   result});
    return result;
}

}  // namespace
}  // namespace pmwin

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ title, ULONG, ULONG style)
{
    // Parent and id are not used. MBID_ERROR is the fallback handed to Guarded.
    return pmwin::Guarded<ULONG>(MBID_ERROR, [&] { return pmwin::ShowBox(owner, text, title, style); });
}
