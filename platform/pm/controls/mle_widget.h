// SPDX-License-Identifier: Apache-2.0
// The multi-line edit on QPlainTextEdit. The text is kept as the program gave it:
// a position counts characters with one position per line end, exactly as in the
// LF exchange format, so import, export and delete need no translation of offsets.
// A key that types a character is first offered to the window's procedure as WM_CHAR,
// so a program that subclasses the control may type it otherwise, or refuse it.
#ifndef TARVIN_PM_MLE_WIDGET_H
#define TARVIN_PM_MLE_WIDGET_H

#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "pmwin.h"

namespace pmwin {

class MleWidget : public QPlainTextEdit {
public:
    MleWidget(ULONG style, QWidget *parent);

    std::string text() const;            // the whole text, LF line ends
    void setText(const std::string &text);
    long length() const;                 // positions, line ends counting one

    MRESULT handle(ULONG msg, MPARAM mp1, MPARAM mp2);
    // WM_CHAR's default: the character being offered goes in as Qt types it. False
    // when no key is being offered.
    bool typeOfferedCharacter();
    bool insertMode() const { return !overwriteMode(); }
    // The edit control the keyboard typed into last, or null.
    static const MleWidget *lastTypedInto();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showModeInCaret();
    bool offerCharacter(const QString &text, Qt::KeyboardModifiers modifiers, std::function<void()> typeIt);
    MRESULT querySelection(ULONG which) const;
    MRESULT setSelection(long anchor, long cursor);
    MRESULT insert(const char *text);
    MRESULT querySelectedText(char *buffer, ULONG size) const;
    bool crlfFormat() const { return format_ != MLFIE_NOTRANS; }
    long clamp(long position) const;
    MRESULT import(PIPT point, ULONG count);
    MRESULT exportText(PIPT start, PULONG length);
    MRESULT queryFormatLength(long start, long count) const;
    MRESULT remove(long start, long count);

    ULONG format_ = MLFIE_CFTEXT;
    char *exchange_ = nullptr;
    ULONG exchangeSize_ = 0;
    std::function<void()> offered_;   // types the character of the key being offered
};

}  // namespace pmwin

#endif
