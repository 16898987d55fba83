// SPDX-License-Identifier: Apache-2.0
// WC_STATIC: a text label, aligned by the DT_ flags in its style.
#include <QLabel>

#include "controls.h"
#include "cp437.h"
#include "mnemonic.h"

namespace pmwin {
namespace {

Qt::Alignment AlignmentOf(ULONG style)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (style & DT_CENTER)
        alignment = Qt::AlignHCenter;
    else if (style & DT_RIGHT)
        alignment = Qt::AlignRight;
    if (style & DT_VCENTER)
        return alignment | Qt::AlignVCenter;
    if (style & DT_BOTTOM)
        return alignment | Qt::AlignBottom;
    return alignment | Qt::AlignTop;
}

}  // namespace

QWidget *MakeStatic(const WindowRecord &record, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(AlignmentOf(record.style));
    return label;
}

void SetStaticText(const WindowRecord &record)
{
    auto *label = qobject_cast<QLabel *>(record.widget);
    if (!label)
        return;
    // Without a buddy Qt would show "&" literally, so only a "~" text is converted.
    label->setText(HasMnemonic(record.text) ? MnemonicText(record.text) : FromCp437(record.text));
}

void LinkMnemonicLabel(const WindowRecord &label, QWidget *next)
{
    auto *widget = qobject_cast<QLabel *>(label.widget);
    if (widget && HasMnemonic(label.text) && !widget->buddy())
        widget->setBuddy(next);
}

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pmwin
