// SPDX-License-Identifier: Apache-2.0
// WC_BUTTON: push buttons post WM_COMMAND to their owner; radio buttons and check
// boxes send WM_CONTROL. Only the automatic styles change their own check mark.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "controls.h"
#include "mnemonic.h"

namespace pmwin {
namespace {

// BS_PRIMARYSTYLES masks the kind of button; bits such as BS_DEFAULT are flags on top of it.
ULONG PrimaryStyle(ULONG style)
{
    return style & BS_PRIMARYSTYLES;
}

// Both the manual and the automatic radio style count, so one group can mix them.
bool IsRadio(const WindowRecord &record)
{
    const ULONG primary = PrimaryStyle(record.style);
    return record.kind == Kind::Button && (primary == BS_RADIOBUTTON || primary == BS_AUTORADIOBUTTON);
}

// The radio buttons that share a group with `button`: the run of consecutive
// radio buttons among its siblings, a WS_GROUP style starting a new run.
std::vector<WindowRecord *> RadioGroupOf(HWND button)
{
    // The record is used without a null check, so `button` must be a window with a record.
    const WindowRecord *self = FindWindow(button);
    std::vector<WindowRecord *> group;
    bool containsSelf = false;
    // Example: siblings radio A, radio B, check box C, radio D with WS_GROUP, radio E. For A the
    // loop breaks at C with {A, B}; for E, C and D each clear the run, giving {D, E}.
    for (WindowRecord *sibling : ChildrenOf(self->parent)) {
        if (!IsRadio(*sibling) || (sibling->style & WS_GROUP)) {
            if (containsSelf)
                break;
            group.clear();
            if (!IsRadio(*sibling))
                continue;
        }
        group.push_back(sibling);
        containsSelf = containsSelf || sibling->hwnd == button;
    }
    // A run without the button gives an empty group, so the click changes no check mark.
    return containsSelf ? group : std::vector<WindowRecord *>{};
}

template <class Base>
class CheckableButton : public Base {
public:
    CheckableButton(bool automatic, QWidget *parent) : Base(parent), automatic_(automatic)
    {
        // Qt's own exclusivity is off, so the groups come from the WS_GROUP runs of RadioGroupOf
        // and not from the parent widget.
        this->setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        // Manual styles keep their state on a click; only BM_SETCHECK changes it.
        if (!automatic_)
            return;
        if constexpr (std::is_same_v<Base, QRadioButton>) {
            const HWND self = WindowOfWidget(this);
            // Checks the clicked button and unchecks every other one in its run; peers whose
            // widget is no button are skipped.
            for (WindowRecord *peer : RadioGroupOf(self))
                if (auto *radio = qobject_cast<QAbstractButton *>(peer->widget))
                    radio->setChecked(peer->hwnd == self);
        } else {
            Base::nextCheckState();
        }
    }

private:
    bool automatic_;
};

QAbstractButton *ButtonOf(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    return record ? qobject_cast<QAbstractButton *>(record->widget) : nullptr;
}

}  // namespace

QWidget *MakeButton(const WindowRecord &record, QWidget *parent)
{
    QAbstractButton *button = nullptr;
    const HWND hwnd = record.hwnd;
    switch (PrimaryStyle(record.style)) {
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        button = new CheckableButton<QRadioButton>(PrimaryStyle(record.style) == BS_AUTORADIOBUTTON, parent);
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        button = new CheckableButton<QCheckBox>(PrimaryStyle(record.style) == BS_AUTOCHECKBOX, parent);
        break;
    default: {
        // Push buttons are not checkable and report by WM_COMMAND, so they return before the
        // checkable setup below.
        auto *push = new QPushButton(parent);
        // Auto-default is off, so focus alone never makes a button the default; only BS_DEFAULT
        // does.
        push->setAutoDefault(false);
        push->setDefault((record.style & BS_DEFAULT) != 0);
        QObject::connect(push, &QPushButton::clicked, [hwnd] {
            // The handle is captured rather than the record, and looked up at click time, so a
            // click after destruction posts nothing.
            const WindowRecord *self = FindWindow(hwnd);
            if (self)
                WinPostMsg(self->owner, WM_COMMAND, MPFROMSHORT(self->id),
                           MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        });
        return push;
    }
    }
    button->setCheckable(true);
    // Qt runs nextCheckState before emitting clicked, so the owner's WM_CONTROL already sees the
    // new check state.
    QObject::connect(button, &QAbstractButton::clicked, [hwnd] {
        const WindowRecord *self = FindWindow(hwnd);
        if (self)
            WinSendMsg(self->owner, WM_CONTROL, MPFROM2SHORT(self->id, BN_CLICKED), MPFROMLONG(hwnd));
    });
    return button;
}

void SetButtonText(const WindowRecord &record)
{
    if (auto *button = qobject_cast<QAbstractButton *>(record.widget))
        button->setText(MnemonicText(record.text));
}

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QAbstractButton *button = ButtonOf(hwnd);
    if (!button)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case BM_SETCHECK: {
        // The old state is returned either way; a push button is not checkable, so it ignores the
        // request and returns 0.
        const bool was = button->isChecked();
        if (button->isCheckable())
            button->setChecked(SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(was ? 1 : 0);
    }
    case BM_QUERYCHECK:
        return MRFROMLONG(button->isChecked() ? 1 : 0);
    // click() follows the mouse path, so an automatic button changes its check mark and the owner
    // gets its message as well.
    case BM_CLICK:
        button->click();
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pmwin
