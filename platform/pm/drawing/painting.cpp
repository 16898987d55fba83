// SPDX-License-Identifier: Apache-2.0
// Presentation spaces and the drawing calls the program makes in WM_PAINT.
#include "painting.h"

#include <QFontMetrics>
#include <QWidget>
#include <cstring>
#include <vector>

#include "api_guard.h"
#include "cp437.h"
#include "window_geometry.h"
#include "window_table.h"

namespace pmwin {
namespace {

// One entry per window being painted; begun is true only between WinBeginPaint and WinEndPaint.
struct PaintContext {
    HWND hwnd;
    QWidget *widget;
    QRect update;
    QPainter painter;
    bool begun = false;
};

// Paint events do not nest in practice, but a procedure may paint another window
// from inside WM_PAINT; a stack keeps that correct.
std::vector<std::unique_ptr<PaintContext>> contexts;
// A presentation space handle is this base plus the context's index on the stack.
constexpr HPS kFirstHps = 0x5000;

PaintContext *ContextOf(HPS hps)
{
    // A handle out of range or not begun yields null, so each drawing call outside a begin and end
    // pair fails.
    if (hps < kFirstHps || hps - kFirstHps >= contexts.size())
        return nullptr;
    PaintContext *context = contexts[hps - kFirstHps].get();
    return context->begun ? context : nullptr;
}

QColor TextColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Text);
}

}  // namespace

PaintScope::PaintScope(HWND hwnd, QWidget *widget, const QRect &updateRect)
{
    auto context = std::make_unique<PaintContext>();
    context->hwnd = hwnd;
    context->widget = widget;
    context->update = updateRect;
    context->painter.begin(widget);
    contexts.push_back(std::move(context));
    hps_ = kFirstHps + static_cast<HPS>(contexts.size() - 1);
}

PaintScope::~PaintScope()
{
    // Always removes the top entry, so scopes must end in reverse order of their creation for each
    // handle to keep its context.
    contexts.back()->painter.end();
    contexts.pop_back();
}

QPainter &PaintScope::painter()
{
    return contexts[hps_ - kFirstHps]->painter;
}

QColor WindowColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Base);
}

}  // namespace pmwin

using namespace pmwin;

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL updateRect)
{
    // Searched from the top, so the innermost paint of that window answers; the update rectangle
    // is converted with the widget's height.
    for (size_t i = contexts.size(); i-- > 0;) {
        PaintContext &context = *contexts[i];
        if (context.hwnd != hwnd)
            continue;
        context.begun = true;
        if (updateRect)
            *updateRect = FromQtRect(context.update, context.widget->height());
        return kFirstHps + static_cast<HPS>(i);
    }
    // Qt paints only inside a paint event: ask for one instead.
    if (const WindowRecord *record = FindWindow(hwnd); record && record->widget)
        record->widget->update();
    if (updateRect)
        *updateRect = RECTL{0, 0, 0, 0};
    return NULLHANDLE;
}

BOOL WinEndPaint(HPS hps)
{
    PaintContext *context = ContextOf(hps);
    if (!context)
        return FALSE;
    // Only closes the drawing window; the painter itself ends when the PaintScope is destroyed.
    context->begun = false;
    return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL rect, LONG color)
{
    PaintContext *context = ContextOf(hps);
    // Only SYSCLR_WINDOW is drawn; any other colour returns FALSE with nothing painted.
    if (!context || !rect || color != SYSCLR_WINDOW)
        return FALSE;
    context->painter.fillRect(ToQtRect(*rect, context->widget->height()), WindowColour(context->widget));
    return TRUE;
}

LONG WinDrawText(HPS hps, LONG length, PCSZ text, PRECTL rect, LONG, LONG, ULONG flags)
{
    PaintContext *context = ContextOf(hps);
    if (!context || !text || !rect)
        return 0;
    return Guarded<LONG>(0, [&]() -> LONG {
        // A negative length means the text is zero-terminated.
        const size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        const QString line = FromCp437(std::string_view(text, count));
        QPainter &painter = context->painter;
        QFont font = context->widget->font();
        font.setUnderline((flags & DT_UNDERSCORE) != 0);
        painter.save();
        painter.setFont(font);
        painter.setPen(TextColour(context->widget));

        // One line, placed by the rectangle's edges; the window clips it.
        const QFontMetrics metrics(font);
        const QRect box = ToQtRect(*rect, context->widget->height());
        const int width = metrics.horizontalAdvance(line);
        // For a box with left 10, width 100 and text 40 wide, centring gives x = 40 and DT_RIGHT
        // gives 109 + 1 - 40 = 70.
        int x = box.left();
        if (flags & DT_CENTER)
            x = box.left() + (box.width() - width) / 2;
        else if (flags & DT_RIGHT)
            x = box.right() + 1 - width;
        // DT_BOTTOM takes precedence over DT_VCENTER; otherwise the text's top meets the box's
        // top.
        int baseline = box.top() + metrics.ascent();
        if (flags & DT_BOTTOM)
            baseline = box.bottom() + 1 - metrics.descent();
        else if (flags & DT_VCENTER)
            baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(x, baseline, line);
        painter.restore();
        // The count of bytes given, not of characters that fit; Guarded yields 0 when the call
        // fails.
        return static_cast<LONG>(count);
    });
}
