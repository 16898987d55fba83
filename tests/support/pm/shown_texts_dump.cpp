// SPDX-License-Identifier: Apache-2.0
// Preloaded (LD_PRELOAD) into the program by the language test: once the main window is
// painted it goes through the windows as a user would and prints what they show, one
// line each, in code page 437, then closes the main window:
//   menu TEXT, item TEXT        the menu bar and each menu's items ("&" marks the mnemonic)
//   button TEXT                 the main window's push buttons
//   dialog TITLE, control TEXT  dialog 400, opened through its menu item
//   box TITLE|TEXT|BUTTONS      the box dialog 400 shows when its start sector is "x"
//   view N LINE                 what the N-th item of the second menu draws (WinDrawText)
// The program itself knows nothing of it.
#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cp437_table.h"
#include "pmwin.h"

namespace {

std::vector<std::string> drawnLines;

std::string ToCp437(const QString &text)
{
    std::string bytes;
    for (const QChar c : text) {
        char byte = '?';
        for (size_t b = 0; b < kCp437ToUnicode.size(); ++b)
            if (kCp437ToUnicode[b] == c.unicode())
                byte = static_cast<char>(b);
        bytes += byte;
    }
    return bytes;
}

void Print(const char *kind, const std::string &text)
{
    std::printf("%s %s\n", kind, text.c_str());
}

void Print(const char *kind, const QString &text)
{
    Print(kind, ToCp437(text));
}

QWidget *MainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QMenuBar *>() != nullptr)
            return window;
    return nullptr;
}

void PrintControls(QWidget *window)
{
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(child); label && !label->text().isEmpty())
            Print("control", label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(child))
            Print("control", button->text());
    }
}

void PrintBox(QMessageBox *box)
{
    QString buttons;
    for (QAbstractButton *button : box->buttons())
        buttons += (buttons.isEmpty() ? QString() : QStringLiteral(",")) + button->text();
    Print("box", box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') + buttons);
}

// The steps, each run by the poll once the windows are ready for it.
class Walk : public QObject {
public:
    explicit Walk(QWidget *main) : main_(main)
    {
        connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
        poll_.start(25);
        QTimer::singleShot(20000, [] {
            std::puts("timeout");
            std::fflush(stdout);
            std::_Exit(3);
        });
    }

private:
    void Step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        switch (stage_) {
        case 0:
            PrintMenusAndButtons();
            Menu(0)->actions().at(1)->trigger();
            stage_ = 1;
            break;
        case 1:  // dialog 400 is up: show it, then confirm a start sector that is no number
            if (modal == nullptr || qobject_cast<QMessageBox *>(modal))
                return;
            dialog_ = modal;
            Print("dialog", modal->windowTitle());
            PrintControls(modal);
            modal->findChild<QLineEdit *>()->setText(QStringLiteral("x"));
            stage_ = 2;
            // The click returns once the box it opens is closed; the poll runs inside.
            for (QPushButton *button : modal->findChildren<QPushButton *>())
                if (button->isDefault()) {
                    button->click();
                    break;
                }
            break;
        case 2:
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                PrintBox(box);
                stage_ = 3;
                box->defaultButton()->click();
            }
            break;
        case 3:  // only its buttons close dialog 400: the one that is not the default cancels
            if (modal == dialog_) {
                stage_ = 4;
                for (QPushButton *button : dialog_->findChildren<QPushButton *>())
                    if (!button->isDefault()) {
                        button->click();
                        break;
                    }
            }
            break;
        default:  // one view per step: what the last one drew, then the next
            // A view draws once it is painted; the hex view draws nothing at all.
            if (modal != nullptr || (drawnLines.empty() && ++waited_ < kPaintPolls))
                return;
            PrintViewAndShowNext();
            break;
        }
    }

    QMenu *Menu(int index) { return main_->findChild<QMenuBar *>()->actions().at(index)->menu(); }

    void PrintMenusAndButtons()
    {
        for (QAction *menu : main_->findChild<QMenuBar *>()->actions()) {
            Print("menu", menu->text());
            for (QAction *item : menu->menu()->actions())
                Print("item", item->text());
        }
        for (QPushButton *button : main_->findChildren<QPushButton *>())
            Print("button", button->text());
    }

    void PrintViewAndShowNext()
    {
        const int view = stage_ - 4;
        if (view > 0)
            for (const std::string &line : drawnLines)
                Print(("view " + std::to_string(view)).c_str(), line);
        drawnLines.clear();
        const QList<QAction *> views = Menu(1)->actions();
        if (view >= views.size()) {
            poll_.stop();
            std::fflush(stdout);
            main_->close();
            return;
        }
        views.at(view)->trigger();
        waited_ = 0;
        ++stage_;
    }

    QWidget *main_;
    QWidget *dialog_ = nullptr;
    QTimer poll_;
    int stage_ = 0;
    int waited_ = 0;
    static constexpr int kPaintPolls = 40;
};

class WalkAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !started_ && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->isWindow() && MainWindow() != nullptr) {
            started_ = true;
            QMetaObject::invokeMethod(this, [this] { new Walk(MainWindow()); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool started_ = false;
};

void InstallFilter()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->installEventFilter(new WalkAfterFirstPaint(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFilter)

// In front of the windowing layer's: keeps each line a view draws, then draws it.
extern "C" __attribute__((visibility("default"))) LONG WinDrawText(HPS hps, LONG length, PCSZ text, PRECTL rect,
                                                                   LONG foreground, LONG background, ULONG flags)
{
    using Draw = LONG (*)(HPS, LONG, PCSZ, PRECTL, LONG, LONG, ULONG);
    static const Draw draw = reinterpret_cast<Draw>(dlsym(RTLD_NEXT, "WinDrawText"));
    if (text != nullptr)
        drawnLines.push_back(length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length)));
    return draw(hps, length, text, rect, foreground, background, flags);
}
