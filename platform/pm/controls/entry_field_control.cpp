// SPDX-License-Identifier: Apache-2.0
// WC_ENTRYFIELD: a one-line edit field.
#include <QLineEdit>

#include "controls.h"
#include "cp437.h"

namespace pmwin {
namespace {

// An entry field holds 32 characters unless the program asks for more.
constexpr int kDefaultTextLimit = 32;

}  // namespace

QWidget *MakeEntryField(const WindowRecord &record, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    // The limit stays at 32 until EM_SETTEXTLIMIT changes it. A frame is drawn only with
    // ES_MARGIN.
    edit->setMaxLength(kDefaultTextLimit);
    edit->setFrame((record.style & ES_MARGIN) != 0);
    edit->setReadOnly((record.style & ES_READONLY) != 0);
    return edit;
}

void SetEntryFieldText(const WindowRecord &record, const std::string &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(record.widget))
        edit->setText(FromCp437(text));
}

std::string EntryFieldText(const WindowRecord &record)
{
    const auto *edit = qobject_cast<QLineEdit *>(record.widget);
    return edit ? ToCp437(edit->text()) : std::string();
}

MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // EM_SETTEXTLIMIT is the only message this control handles itself.
    if (msg != EM_SETTEXTLIMIT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const WindowRecord *record = FindWindow(hwnd);
    auto *edit = record ? qobject_cast<QLineEdit *>(record->widget) : nullptr;
    if (!edit)
        return MRFROMLONG(FALSE);
    // The low word of mp1 is the new limit; QLineEdit cuts any longer current text to fit.
    edit->setMaxLength(SHORT1FROMMP(mp1));
    return MRFROMLONG(TRUE);
}

}  // namespace pmwin
