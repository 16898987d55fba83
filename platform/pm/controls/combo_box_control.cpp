// SPDX-License-Identifier: Apache-2.0
// WC_COMBOBOX: a list with a field that shows the selected entry. Entries keep the
// program's bytes, so what goes in comes back out unchanged.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "cp437.h"

namespace pmwin {
namespace {

// The item data role that keeps each entry's bytes exactly as the program gave them. The shown
// text is only their code page 437 conversion, so sorting, lookup and text queries all read this
// role instead of the display text.
constexpr int kBytesRole = Qt::UserRole;
// Taken together with LIT_SORTASCENDING as a request for sorted insertion, in descending order.
constexpr SHORT kSortDescending = -3;

// Null when the handle is unknown or its widget is no QComboBox; ComboBoxProc then hands the
// message to WinDefWindowProc.
QComboBox *ComboOf(HWND hwnd)
{
    const WindowRecord *record = FindWindow(hwnd);
    return record ? qobject_cast<QComboBox *>(record->widget) : nullptr;
}

std::string ItemBytes(const QComboBox *combo, int index)
{
    return combo->itemData(index, kBytesRole).toByteArray().toStdString();
}

// Sorted insertion walks the entries and stops at the first one that should follow the new text.
// Ascending stops at the first entry whose bytes compare greater; descending stops at the first
// that compares smaller. For example, with "b" and "d" and ascending "c", "b" compares smaller and
// "d" greater, so the result is index 1. Equal entries never stop the walk, so a duplicate goes
// after its equals.
int InsertPosition(const QComboBox *combo, SHORT where, const std::string &text)
{
    const int count = combo->count();
    if (where == LIT_SORTASCENDING || where == kSortDescending) {
        for (int i = 0; i < count; ++i) {
            const int order = ItemBytes(combo, i).compare(text);
            if (where == LIT_SORTASCENDING ? order > 0 : order < 0)
                return i;
        }
        return count;
    }
    // Any other negative position appends; a position past the end is clamped to the count.
    if (where < 0)
        return count;
    return std::min<int>(where, count);
}

MRESULT Insert(QComboBox *combo, MPARAM mp1, MPARAM mp2)
{
    const char *text = static_cast<const char *>(PVOIDFROMMP(mp2));
    // Without text nothing is inserted and the reply is LIT_NONE.
    if (!text)
        return MRFROMLONG(static_cast<ULONG>(LIT_NONE));
    const std::string bytes(text);
    const int index = InsertPosition(combo, static_cast<SHORT>(SHORT1FROMMP(mp1)), bytes);
    // Qt selects the first entry of an empty list; here inserting never selects.
    const bool noneSelected = combo->currentIndex() < 0;
    combo->insertItem(index, FromCp437(bytes), QByteArray::fromStdString(bytes));
    if (noneSelected)
        combo->setCurrentIndex(-1);
    // The reply is the index where the entry actually landed, which may differ from the one asked
    // for.
    return MRFROMLONG(index);
}

// mp1 holds the index and mp2 says whether to select or deselect. Deselecting an entry that is not
// the current one leaves the selection as it is, yet still replies TRUE.
MRESULT Select(QComboBox *combo, MPARAM mp1, MPARAM mp2)
{
    const int index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const bool select = LONGFROMMP(mp2) != 0;
    if (!select) {
        if (index == LIT_NONE || index == combo->currentIndex())
            combo->setCurrentIndex(-1);
        return MRFROMLONG(TRUE);
    }
    if (index < 0 || index >= combo->count())
        return MRFROMLONG(FALSE);
    combo->setCurrentIndex(index);
    return MRFROMLONG(TRUE);
}

// The low word of mp1 is the index and the high word is the buffer size. At most size - 1 bytes
// are copied, followed by a NUL, and the reply is the byte count. For example, "hello" in a 4-byte
// buffer gives "hel" and a reply of 3.
MRESULT QueryItemText(QComboBox *combo, MPARAM mp1, MPARAM mp2)
{
    const int index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const size_t size = SHORT2FROMMP(mp1);
    char *buffer = static_cast<char *>(PVOIDFROMMP(mp2));
    if (!buffer || size == 0 || index < 0 || index >= combo->count())
        return MRFROMLONG(0);
    const std::string bytes = ItemBytes(combo, index);
    const size_t copied = std::min(bytes.size(), size - 1);
    std::memcpy(buffer, bytes.data(), copied);
    buffer[copied] = '\0';
    return MRFROMLONG(copied);
}

}  // namespace

QWidget *MakeComboBox(const WindowRecord &record, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    // The field can be typed into unless the style is CBS_DROPDOWNLIST. NoInsert stops Enter from
    // adding typed text as a new entry, so the list changes only through messages.
    combo->setEditable((record.style & CBS_DROPDOWNLIST) == 0);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

void SetComboBoxText(const WindowRecord &record, const std::string &text)
{
    auto *combo = qobject_cast<QComboBox *>(record.widget);
    if (!combo)
        return;
    if (combo->isEditable()) {
        combo->setEditText(FromCp437(text));
        return;
    }
    // Selects the entry whose stored bytes match exactly; findData gives -1 when none does, which
    // clears the selection.
    combo->setCurrentIndex(combo->findData(QByteArray::fromStdString(text), kBytesRole));
}

std::string ComboBoxText(const WindowRecord &record)
{
    const auto *combo = qobject_cast<QComboBox *>(record.widget);
    if (!combo)
        return {};
    if (combo->isEditable())
        return ToCp437(combo->currentText());
    // A drop-down list with nothing selected reads as an empty string.
    return combo->currentIndex() < 0 ? std::string() : ItemBytes(combo, combo->currentIndex());
}

MRESULT ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QComboBox *combo = ComboOf(hwnd);
    if (!combo)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case LM_DELETEALL:
        combo->clear();
        return MRFROMLONG(TRUE);
    case LM_INSERTITEM:
        return Insert(combo, mp1, mp2);
    case LM_DELETEITEM: {
        const int index = static_cast<SHORT>(SHORT1FROMMP(mp1));
        if (index >= 0 && index < combo->count())
            combo->removeItem(index);
        // The reply is the remaining count, whether or not an entry was removed.
        return MRFROMLONG(combo->count());
    }
    case LM_SETTOPINDEX: {
        const int index = static_cast<SHORT>(SHORT1FROMMP(mp1));
        if (index < 0 || index >= combo->count())
            return MRFROMLONG(FALSE);
        combo->view()->scrollTo(combo->model()->index(index, combo->modelColumn()),
                                QAbstractItemView::PositionAtTop);
        return MRFROMLONG(TRUE);
    }
    case LM_SELECTITEM:
        return Select(combo, mp1, mp2);
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(combo->count());
    case LM_QUERYSELECTION:
        // Qt's -1 for no current entry is reported as LIT_NONE.
        return MRFROMLONG(static_cast<ULONG>(combo->currentIndex() < 0 ? LIT_NONE : combo->currentIndex()));
    case LM_QUERYITEMTEXT:
        return QueryItemText(combo, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pmwin
