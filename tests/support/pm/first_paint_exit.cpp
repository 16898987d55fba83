// SPDX-License-Identifier: Apache-2.0
// Preloaded (LD_PRELOAD) into a program by startup_bench and the command-line tests:
// the process ends with status 0 as soon as its first top-level window has been
// painted. The program itself knows nothing of it.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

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

// Runs inside the QApplication's constructor, whoever creates it.
void InstallFilter()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new ExitAfterFirstPaintFilter(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFilter)
