// SPDX-License-Identifier: Apache-2.0
// WinMessageBox on QMessageBox: German buttons, the default caption "Fehler" when
// the caller gives no title, and Cancel for every way of closing a box that has one.
// The layer's own texts follow the translator the program installs in the application
// (context "pmwin"), as its other texts follow the program.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "api_guard.h"
#include "cp437.h"
#include "message_box_request.h"
#include "window_table.h"

namespace pmwin {
namespace {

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

ULONG ShowBox(HWND owner, PCSZ text, PCSZ title, ULONG style)
{
    const WindowRecord *ownerRecord = FindWindow(owner);
    QWidget *ownerWidget = ownerRecord && ownerRecord->widget ? ownerRecord->widget->window() : nullptr;

    QMessageBox box(ownerWidget);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(FromCp437(text));
    box.setWindowTitle(title ? FromCp437(title) : QCoreApplication::translate("pmwin", "Fehler"));
    box.setIcon(IconOf(style));
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr;
    if ((style & 0x000Fu) == MB_OKCANCEL) {
        cancel = box.addButton(QCoreApplication::translate("pmwin", "Abbruch"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);
    RecordRequest(box, MessageBoxRequest{owner, style, title != nullptr});

    box.exec();
    return box.clickedButton() == ok ? MBID_OK : (cancel ? MBID_CANCEL : MBID_OK);
}

}  // namespace
}  // namespace pmwin

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ title, ULONG, ULONG style)
{
    return pmwin::Guarded<ULONG>(MBID_ERROR, [&] { return pmwin::ShowBox(owner, text, title, style); });
}
