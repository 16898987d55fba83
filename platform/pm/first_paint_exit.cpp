// For the start-up benchmark: the process ends with status 0 as soon as the first
// top-level window has been painted.
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "event_filters.h"

namespace pmwin {
namespace {

class ExitAfterFirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !exitQueued_ && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->isWindow()) {
            // Queued, so the rest of this paint pass (the children) finishes first.
            exitQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool exitQueued_ = false;
};

}  // namespace

QObject *MakeExitAfterFirstPaintFilter(QObject *parent)
{
    auto *filter = new ExitAfterFirstPaintFilter(parent);
    parent->installEventFilter(filter);
    return filter;
}

}  // namespace pmwin
