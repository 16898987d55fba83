// The multi-line edit on QPlainTextEdit. The text is kept as the program gave it:
// a position counts characters with one position per line end, exactly as in the
// LF exchange format, so import, export and delete need no translation of offsets.
#ifndef TARVIN_PM_MLE_WIDGET_H
#define TARVIN_PM_MLE_WIDGET_H

#include <QPlainTextEdit>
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

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void showModeInCaret();
    bool crlfFormat() const { return format_ != MLFIE_NOTRANS; }
    long clamp(long position) const;
    MRESULT import(PIPT point, ULONG count);
    MRESULT exportText(PIPT start, PULONG length);
    MRESULT queryFormatLength(long start, long count) const;
    MRESULT remove(long start, long count);

    ULONG format_ = MLFIE_CFTEXT;
    char *exchange_ = nullptr;
    ULONG exchangeSize_ = 0;
};

}  // namespace pmwin

#endif
