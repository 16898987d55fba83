// SPDX-License-Identifier: Apache-2.0
// Preloaded (LD_PRELOAD) into the program by the Wayland smoke test: once the main
// window has been painted, it presses the read button as a user would, prints how many
// characters the edit control then holds ("read: N"), and closes the main window, so
// the program ends the way it does when the user closes it.
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

namespace {

QWidget *MainWindow(QWidget *painted)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->findChildren<QPushButton *>().isEmpty())
            return window;
    return painted;
}

void ReadThenQuit(QWidget *painted)
{
    QWidget *window = MainWindow(painted);
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text().contains(QStringLiteral("einlesen"))) {
            button->click();
            break;
        }
    }
    qsizetype characters = 0;
    for (QPlainTextEdit *edit : window->findChildren<QPlainTextEdit *>())
        characters += edit->toPlainText().size();
    std::printf("read: %lld\n", static_cast<long long>(characters));
    std::fflush(stdout);
    window->close();
}

class ReadAfterFirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !done_ && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->isWindow()) {
            done_ = true;
            auto *painted = static_cast<QWidget *>(receiver);
            QMetaObject::invokeMethod(this, [painted] { ReadThenQuit(painted); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool done_ = false;
};

// Only into the windows' application, the one that paints.
void InstallFilter()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->installEventFilter(new ReadAfterFirstPaintFilter(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFilter)
