// SPDX-License-Identifier: Apache-2.0
// WC_MLE: the layer's side of the multi-line edit (see mle_widget.h).
#include "controls.h"
#include "mle_widget.h"

namespace pmwin {
namespace {

MleWidget *MleOf(const WindowRecord *record)
{
    return record ? dynamic_cast<MleWidget *>(record->widget.data()) : nullptr;
}

}  // namespace

QWidget *MakeMle(const WindowRecord &record, QWidget *parent)
{
    return new MleWidget(record.style, parent);
}

void SetMleText(const WindowRecord &record, const std::string &text)
{
    if (MleWidget *mle = MleOf(&record))
        mle->setText(text);
}

std::string MleText(const WindowRecord &record)
{
    const MleWidget *mle = MleOf(&record);
    return mle ? mle->text() : std::string();
}

MRESULT MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MleWidget *mle = MleOf(FindWindow(hwnd));
    if (mle && msg == WM_CHAR)
        return MRFROMLONG(mle->typeOfferedCharacter());
    if (!mle || msg < MLM_FORMAT || msg > MLM_QUERYSELTEXT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return mle->handle(msg, mp1, mp2);
}

}  // namespace pmwin

// Each edit control keeps its own insert mode (each starts overtyping); the one that
// counts is that of the control the keyboard types into.
LONG WinQuerySysValue(HWND, LONG valueId)
{
    if (valueId != SV_INSERTMODE)
        return 0;
    const pmwin::MleWidget *mle = pmwin::MleWidget::lastTypedInto();
    return mle && mle->insertMode() ? TRUE : FALSE;
}
