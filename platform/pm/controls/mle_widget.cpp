// SPDX-License-Identifier: Apache-2.0
#include "mle_widget.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "cp437.h"
#include "window_table.h"

namespace pmwin {
namespace {

QPointer<MleWidget> lastTyped;

// Pasted text goes in as the program would read it back: a character that code
// page 437 cannot hold is '?', and every kind of line break is one line end.
QString PastedText(const QString &text)
{
    QString result = LimitToCp437(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

}  // namespace

MleWidget::MleWidget(ULONG style, QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode((style & MLS_WORDWRAP) ? WidgetWidth : NoWrap);
    setWordWrapMode((style & MLS_WORDWRAP) ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    setVerticalScrollBarPolicy((style & MLS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & MLS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFrameShape((style & MLS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    setReadOnly((style & MLS_READONLY) != 0);
    // Overtyping is the normal way to edit a hex dump; Insert switches.
    setOverwriteMode(true);
    showModeInCaret();
    // Posted, so a window following the caret reads the text after the change is whole.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const WindowRecord *record = FindWindow(WindowOfWidget(this));
        if (record && record->owner != NULLHANDLE)
            WinPostMsg(record->owner, WM_CONTROL, MPFROM2SHORT(record->id, MLN_CARETMOVED), MPFROMLONG(record->hwnd));
    });
}

// Overwrite mode shows a block over the character that the next key replaces
// (Qt inverts what lies under the caret), insert mode the thin line between two.
void MleWidget::showModeInCaret()
{
    setCursorWidth(overwriteMode() ? QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) : 1);
}

void MleWidget::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        showModeInCaret();
}

std::string MleWidget::text() const
{
    std::string result;
    result.reserve(static_cast<size_t>(std::max(0L, length())));
    const QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            result.push_back('\n');
        QString line = block.text();
        line.replace(QChar::LineSeparator, QLatin1Char('\n'));
        result += ToCp437(line);
    }
    return result;
}

void MleWidget::setText(const std::string &text)
{
    setPlainText(FromCp437(text));
}

long MleWidget::length() const
{
    return document()->characterCount() - 1;
}

long MleWidget::clamp(long position) const
{
    return std::clamp(position, 0L, length());
}

MRESULT MleWidget::import(PIPT point, ULONG count)
{
    if (!point || !exchange_)
        return MRFROMLONG(0);
    // Never read past the exchange buffer, whatever count the caller names.
    const ULONG taken = std::min(count, exchangeSize_);
    std::string_view bytes(exchange_, taken);
    std::string withoutCr;
    if (crlfFormat()) {
        withoutCr.assign(bytes);
        withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
        bytes = withoutCr;
    }
    if (document()->isEmpty()) {
        // The program's read: the control was just emptied. The document's own way to
        // replace the whole text starts it afresh: it frees deleted text, which the
        // document otherwise keeps for good (memory stays flat over any number of
        // reads), and leaves nothing to undo. The edit's setPlainText would also set
        // the character format over the whole text a second time.
        // The caret comes back at the start, so the first key typed overtypes the
        // first character. It is out of the document while the text goes in: carried
        // to the end by the insertion and moved back, it would make the view lay out
        // the last line and repaint where it had been.
        setTextCursor(QTextCursor());
        document()->setPlainText(FromCp437(bytes));
        setTextCursor(QTextCursor(document()));
        *point = length();
        return MRFROMLONG(taken);
    }
    // An import into text brings in a run from outside: it is no edit to undo, and no
    // undo step may bring back the text before it.
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.setPosition(static_cast<int>(clamp(*point)));
    cursor.insertText(FromCp437(bytes));
    *point = cursor.position();
    doc->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
    return MRFROMLONG(taken);
}

MRESULT MleWidget::exportText(PIPT start, PULONG length)
{
    if (!start || !length || !exchange_)
        return MRFROMLONG(0);
    const std::string all = text();
    size_t position = static_cast<size_t>(clamp(*start));
    const size_t end = std::min(all.size(), position + *length);
    ULONG written = 0;
    while (position < end) {
        const char c = all[position];
        const ULONG needed = (c == '\n' && crlfFormat()) ? 2 : 1;
        if (written + needed > exchangeSize_)
            break;
        if (needed == 2)
            exchange_[written++] = '\r';
        exchange_[written++] = c;
        ++position;
    }
    const ULONG consumed = static_cast<ULONG>(position - static_cast<size_t>(clamp(*start)));
    *start = static_cast<IPT>(position);
    *length -= consumed;
    return MRFROMLONG(written);
}

MRESULT MleWidget::queryFormatLength(long start, long count) const
{
    const std::string all = text();
    const size_t first = static_cast<size_t>(clamp(start));
    const size_t last = count < 0 ? all.size() : std::min(all.size(), first + static_cast<size_t>(count));
    size_t result = last - first;
    if (crlfFormat())
        result += static_cast<size_t>(std::count(all.begin() + first, all.begin() + last, '\n'));
    return MRFROMLONG(result);
}

MRESULT MleWidget::remove(long start, long count)
{
    const long first = clamp(start);
    const long last = clamp(first + std::max(0L, count));
    if (first == 0 && last == length() && last > 0) {
        // The whole text, as the program deletes it before each read: Qt drops a
        // document's text at once and starts it afresh, where taking it out piece by
        // piece would record every line for an undo that the read after it drops anyway.
        clear();
        return MRFROMLONG(last);
    }
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(first));
    cursor.setPosition(static_cast<int>(last), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return MRFROMLONG(last - first);
}

MRESULT MleWidget::querySelection(ULONG which) const
{
    const QTextCursor cursor = textCursor();
    return MRFROMLONG(which == MLFQS_ANCHORSEL ? cursor.anchor() : cursor.position());
}

MRESULT MleWidget::setSelection(long anchor, long cursor)
{
    QTextCursor selection(document());
    selection.setPosition(static_cast<int>(clamp(anchor)));
    selection.setPosition(static_cast<int>(clamp(cursor)), QTextCursor::KeepAnchor);
    setTextCursor(selection);
    return MRFROMLONG(TRUE);
}

// Replaces the selection, or goes in at the caret; the caret ends after it.
MRESULT MleWidget::insert(const char *text)
{
    if (!text)
        return MRFROMLONG(FALSE);
    QTextCursor cursor = textCursor();
    cursor.insertText(FromCp437(text));
    setTextCursor(cursor);
    return MRFROMLONG(TRUE);
}

// At most size - 1 characters and a terminating NUL; the characters copied.
MRESULT MleWidget::querySelectedText(char *buffer, ULONG size) const
{
    if (!buffer || size == 0)
        return MRFROMLONG(0);
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const std::string text = ToCp437(selected);
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return MRFROMLONG(copied);
}

MRESULT MleWidget::handle(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case MLM_FORMAT: {
        const ULONG format = LONGFROMMP(mp1);
        if (format != MLFIE_CFTEXT && format != MLFIE_NOTRANS && format != MLFIE_WINFMT)
            return MRFROMLONG(FALSE);
        format_ = format;
        return MRFROMLONG(TRUE);
    }
    case MLM_SETIMPORTEXPORT:
        exchange_ = static_cast<char *>(PVOIDFROMMP(mp1));
        exchangeSize_ = exchange_ ? LONGFROMMP(mp2) : 0;
        return MRFROMLONG(TRUE);
    case MLM_IMPORT:
        return import(static_cast<PIPT>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
    case MLM_EXPORT:
        return exportText(static_cast<PIPT>(PVOIDFROMMP(mp1)), static_cast<PULONG>(PVOIDFROMMP(mp2)));
    case MLM_QUERYFORMATTEXTLENGTH:
        return queryFormatLength(static_cast<LONG>(LONGFROMMP(mp1)), static_cast<LONG>(LONGFROMMP(mp2)));
    case MLM_QUERYTEXTLENGTH:
        return MRFROMLONG(length());
    case MLM_DELETE:
        return remove(static_cast<LONG>(LONGFROMMP(mp1)), static_cast<LONG>(LONGFROMMP(mp2)));
    case MLM_QUERYSEL:
        return querySelection(LONGFROMMP(mp1));
    case MLM_SETSEL:
        return setSelection(static_cast<LONG>(LONGFROMMP(mp1)), static_cast<LONG>(LONGFROMMP(mp2)));
    case MLM_INSERT:
        return insert(static_cast<const char *>(PVOIDFROMMP(mp1)));
    case MLM_QUERYSELTEXT:
        return querySelectedText(static_cast<char *>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
    default:
        return nullptr;
    }
}

const MleWidget *MleWidget::lastTypedInto()
{
    return lastTyped.data();
}

// A key that types one printable character is offered to the window's procedure first;
// everything the procedure changes for it is one step for the user's undo. True when it
// was offered (and typed, refused or typed otherwise by the procedure).
bool MleWidget::offerCharacter(const QString &text, Qt::KeyboardModifiers modifiers, std::function<void()> typeIt)
{
    if (text.size() != 1 || !text.at(0).isPrint() || (modifiers & Qt::ControlModifier) || offered_)
        return false;
    const HWND hwnd = WindowOfWidget(this);
    if (hwnd == NULLHANDLE)
        return false;
    const int code = CharToCp437(text.at(0));
    const USHORT flags = KC_CHAR | (code < 0 ? KC_INVALIDCHAR : 0);
    QPointer<MleWidget> self(this);
    offered_ = std::move(typeIt);
    QTextCursor step(document());
    step.beginEditBlock();
    CallWindowProc(hwnd, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(code < 0 ? 0 : code, 0));
    if (self) {
        step.endEditBlock();
        offered_ = nullptr;
    }
    return true;
}

bool MleWidget::typeOfferedCharacter()
{
    if (!offered_)
        return false;
    const std::function<void()> typeIt = std::move(offered_);
    offered_ = nullptr;
    typeIt();
    return true;
}

void MleWidget::keyPressEvent(QKeyEvent *event)
{
    lastTyped = this;
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        showModeInCaret();
        event->accept();
        return;
    }
    const auto typeIt = [this, event] {
        const QString typed = LimitToCp437(event->text());
        if (typed == event->text() || event->text().isEmpty()) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        QKeyEvent limited(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), typed, event->isAutoRepeat(),
                          static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&limited);
        event->setAccepted(limited.isAccepted());
    };
    if (offerCharacter(event->text(), event->modifiers(), typeIt))
        event->accept();
    else
        typeIt();
}

void MleWidget::inputMethodEvent(QInputMethodEvent *event)
{
    lastTyped = this;
    const auto typeIt = [this, event] {
        const QString committed = LimitToCp437(event->commitString());
        if (committed == event->commitString()) {
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent limited(event->preeditString(), event->attributes());
        limited.setCommitString(committed, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&limited);
    };
    const bool plainCommit = event->preeditString().isEmpty() && event->replacementLength() == 0;
    if (!plainCommit || !offerCharacter(event->commitString(), Qt::NoModifier, typeIt))
        typeIt();
}

void MleWidget::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        insertPlainText(PastedText(source->text()));
}

}  // namespace pmwin
