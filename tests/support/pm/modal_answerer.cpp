// SPDX-License-Identifier: Apache-2.0
// Dialogs and message boxes run their own nested loops. The driver watches for them
// to be shown and then acts from inside the loop, as a user at the screen would: it
// runs the test's script in a dialog, or reads a box and presses its button.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "cp437.h"
#include "message_box_request.h"
#include "message_queue.h"
#include "test_state.h"
#include "window_table.h"

namespace pmtest {
namespace {

bool Dismissed(HWND dialog)
{
    const pmwin::WindowRecord *record = pmwin::FindWindow(dialog);
    return !record || record->dismissed;
}

std::optional<std::function<void(HWND)>> TakeDialogScript()
{
    std::deque<std::function<void(HWND)>> &scripts = State().dialogScripts;
    if (scripts.empty())
        return std::nullopt;
    std::function<void(HWND)> script = std::move(scripts.front());
    scripts.pop_front();
    return script;
}

// The test's script acts inside the dialog; a dialog it leaves open (or one without
// a script) is closed with result 0 and flagged.
void RunDialogScript(HWND dialog, const std::optional<std::function<void(HWND)>> &script)
{
    if (!script)
        std::fprintf(stderr, "pmtest: dialog %u shown without a script\n",
                     static_cast<unsigned>(pmwin::FindWindow(dialog)->id));
    RunUntilIdle();
    if (script && !Dismissed(dialog)) {
        (*script)(dialog);
        RunUntilIdle();
    }
    if (!Dismissed(dialog)) {
        State().lastDialogLeftOpen = true;
        WinDismissDlg(dialog, 0);
    }
}

BoxAnswer TakeBoxAnswer()
{
    std::deque<BoxAnswer> &answers = State().boxAnswers;
    if (answers.empty())
        return BoxAnswer::Ok;
    const BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

QAbstractButton *ButtonWithRole(const QMessageBox &box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton *button : box.buttons())
        if (box.buttonRole(button) == role)
            return button;
    return nullptr;
}

// Reads the box as shown, answers it and records both.
void AnswerBox(QMessageBox &box, const pmwin::MessageBoxRequest &request)
{
    QAbstractButton *ok = ButtonWithRole(box, QMessageBox::AcceptRole);
    QAbstractButton *cancel = ButtonWithRole(box, QMessageBox::RejectRole);
    const BoxAnswer answer = TakeBoxAnswer();
    ShownBox shown{pmwin::ToCp437(box.text()), pmwin::ToCp437(box.windowTitle()), request.titleGiven,
                   request.style, request.owner, MBID_OK};
    if (answer == BoxAnswer::Ok && ok) {
        ok->click();
    } else if (answer == BoxAnswer::Cancel && cancel) {
        cancel->click();
    } else {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    }
    shown.result = box.clickedButton() == cancel && cancel ? MBID_CANCEL : MBID_OK;
    State().shownBoxes.push_back(shown);
}

class ModalAnswerer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !receiver->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(receiver);
        if (!widget->isWindow())
            return false;
        pmwin::MessageBoxRequest request;
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && pmwin::RequestOf(*box, request)) {
            QPointer<QMessageBox> shown(box);
            QTimer::singleShot(0, box, [shown, request] {
                if (shown)
                    AnswerBox(*shown, request);
            });
            return false;
        }
        const HWND hwnd = pmwin::WindowOfWidget(widget);
        const pmwin::WindowRecord *record = pmwin::FindWindow(hwnd);
        if (record && record->kind == pmwin::Kind::Dialog && !record->dismissed) {
            State().lastDialogLeftOpen = false;
            // Taken now: a dialog that ends on its own before the timer (a progress window
            // whose work is done) must not leave its script to the next one.
            QTimer::singleShot(0, widget, [hwnd, script = TakeDialogScript()] { RunDialogScript(hwnd, script); });
        }
        return false;
    }
};

}  // namespace

void InstallModalAnswerer()
{
    static QPointer<QObject> answerer;
    if (!answerer) {
        answerer = new ModalAnswerer(QApplication::instance());
        QApplication::instance()->installEventFilter(answerer);
    }
}

}  // namespace pmtest
