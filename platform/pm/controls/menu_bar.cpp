// SPDX-License-Identifier: Apache-2.0
#include "menu_bar.h"

#include <QMenu>

#include "mnemonic.h"
#include "window_table.h"

namespace pmwin {
namespace {

// The dynamic property on every QAction that stores the item id; FindPullDown and FindMenuItem
// match against it.
const char *const kItemIdProperty = "pmwin.menuItemId";

// "Text\tCtrl+P": Qt shows what follows the tab as the item's shortcut text.
QString ItemText(PCSZ text)
{
    // Null text becomes an empty item.
    return MnemonicText(text ? text : "");
}

HWND ClientOf(HWND frame)
{
    const WindowRecord *record = FindWindow(frame);
    // Commands go to the frame's client when it has one, and to the frame otherwise.
    return record && record->client != NULLHANDLE ? record->client : frame;
}

void PostCommand(HWND frame, ULONG id)
{
    // Posted, so the program handles the command after Qt has finished emitting triggered.
    WinPostMsg(ClientOf(frame), WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

}  // namespace

// The template is read in order. Each level-0 item opens a pull-down when it has MIS_SUBMENU, or
// else becomes an action on the bar itself. Every deeper item goes into the most recent pull-down,
// so deeper levels are flattened into one. Items that follow a plain bar action are dropped,
// because current is then null.
QMenuBar *MakeMenuBar(const MenuTemplate &menu, HWND frame, QWidget *frameWidget)
{
    auto *menuBar = new QMenuBar(frameWidget);
    QMenu *current = nullptr;
    for (ULONG i = 0; i < menu.count; ++i) {
        const MenuItemTemplate &item = menu.items[i];
        const ULONG id = item.id;
        if (item.level == 0) {
            if (item.style & MIS_SUBMENU) {
                current = menuBar->addMenu(ItemText(item.text));
                current->menuAction()->setProperty(kItemIdProperty, QVariant::fromValue(id));
                // Sent rather than posted, so the client can update the items before the menu
                // appears.
                QObject::connect(current, &QMenu::aboutToShow,
                                 [frame, id] { WinSendMsg(ClientOf(frame), WM_INITMENU, MPFROMSHORT(id), nullptr); });
            } else {
                current = nullptr;
                QAction *action = menuBar->addAction(ItemText(item.text));
                action->setProperty(kItemIdProperty, QVariant::fromValue(id));
                QObject::connect(action, &QAction::triggered, [frame, id] { PostCommand(frame, id); });
            }
            continue;
        }
        if (!current)
            continue;
        if (item.style & MIS_SEPARATOR) {
            current->addSeparator();
            continue;
        }
        QAction *action = current->addAction(ItemText(item.text));
        action->setProperty(kItemIdProperty, QVariant::fromValue(id));
        QObject::connect(action, &QAction::triggered, [frame, id] { PostCommand(frame, id); });
    }
    return menuBar;
}

// Every message other than MM_DELETEITEM is handled as an insert. The low word of mp1 is the
// pull-down's id, the high word is the new item's id, and mp2 is its text.
MRESULT MenuBarMessage(QMenuBar *menuBar, HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMenu *holder = nullptr;
    if (msg == MM_DELETEITEM) {
        QAction *item = FindMenuItem(menuBar, SHORT1FROMMP(mp1), &holder);
        // An action on the bar itself comes back with a null holder, so it cannot be deleted this
        // way.
        if (!item || !holder)
            return MRFROMLONG(FALSE);
        holder->removeAction(item);
        item->deleteLater();
        return MRFROMLONG(TRUE);
    }
    QMenu *menu = FindPullDown(menuBar, SHORT1FROMMP(mp1));
    if (!menu)
        return MRFROMLONG(FALSE);
    const ULONG id = SHORT2FROMMP(mp1);
    QAction *action = menu->addAction(ItemText(static_cast<PCSZ>(PVOIDFROMMP(mp2))));
    action->setProperty(kItemIdProperty, QVariant::fromValue(id));
    QObject::connect(action, &QAction::triggered, [frame, id] { PostCommand(frame, id); });
    return MRFROMLONG(TRUE);
}

QMenu *FindPullDown(QMenuBar *menuBar, ULONG id)
{
    for (QAction *top : menuBar->actions())
        if (top->menu() && top->property(kItemIdProperty).value<ULONG>() == id)
            return top->menu();
    return nullptr;
}

// Searches the bar's actions and then each pull-down, one level deep, skipping separators; the
// first match wins. When nothing matches, holder is left unwritten.
QAction *FindMenuItem(QMenuBar *menuBar, ULONG id, QMenu **holder)
{
    for (QAction *top : menuBar->actions()) {
        QMenu *menu = top->menu();
        if (!menu) {
            if (top->property(kItemIdProperty).value<ULONG>() == id) {
                *holder = nullptr;
                return top;
            }
            continue;
        }
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->property(kItemIdProperty).value<ULONG>() == id) {
                *holder = menu;
                return action;
            }
        }
    }
    return nullptr;
}

}  // namespace pmwin
