// SPDX-License-Identifier: Apache-2.0
// Translating where the resources are handed over keeps them code page 437 data that the
// window system loads as it always has, whatever the language.
#include "shown_resources.h"

#include <memory>
#include <vector>

#include "shown_text.h"

namespace {

// Owns the translated copy. Each menu and dialog keeps its items in its own vector, and the copied
// templates and `resources` point into these vectors.
struct ShownTable {
    std::vector<std::vector<MenuItemTemplate>> menuItems;
    std::vector<MenuTemplate> menus;
    std::vector<std::vector<DialogItemTemplate>> dialogItems;
    std::vector<DialogTemplate> dialogs;
    ProgramResources resources;
};

// Replaced on each translating call, which frees the previous copy.
std::unique_ptr<ShownTable> shownTable;

// Null and empty texts stay as they are; only real text goes through the catalog.
PCSZ Shown(PCSZ text)
{
    return text != nullptr && *text != '\0' ? ShownText(text) : text;
}

}  // namespace

const ProgramResources *ShownResources(const ProgramResources &german)
{
    // Under German no copy is made: the caller gets its own table back.
    if (ShownLanguage() == TextLanguage::German)
        return &german;
    auto table = std::make_unique<ShownTable>();
    for (ULONG m = 0; m < german.menuCount; ++m) {
        const MenuTemplate &menu = german.menus[m];
        std::vector<MenuItemTemplate> items(menu.items, menu.items + menu.count);
        for (MenuItemTemplate &item : items)
            item.text = Shown(item.text);
        table->menuItems.push_back(std::move(items));
    }
    // The pointers into the item vectors are taken in a second loop, once menuItems holds all of
    // them.
    for (ULONG m = 0; m < german.menuCount; ++m) {
        MenuTemplate menu = german.menus[m];
        menu.items = table->menuItems[m].data();
        table->menus.push_back(menu);
    }
    for (ULONG d = 0; d < german.dialogCount; ++d) {
        const DialogTemplate &dialog = german.dialogs[d];
        std::vector<DialogItemTemplate> items(dialog.items, dialog.items + dialog.count);
        for (DialogItemTemplate &item : items)
            item.text = Shown(item.text);
        table->dialogItems.push_back(std::move(items));
    }
    // Dialog titles are translated here as well as the control texts.
    for (ULONG d = 0; d < german.dialogCount; ++d) {
        DialogTemplate dialog = german.dialogs[d];
        dialog.title = Shown(dialog.title);
        dialog.items = table->dialogItems[d].data();
        table->dialogs.push_back(dialog);
    }
    // Copies every other field of the German table unchanged, then points menus and dialogs at the
    // translated arrays.
    table->resources = german;
    table->resources.menus = table->menus.data();
    table->resources.dialogs = table->dialogs.data();
    // Pointers returned by an earlier call become invalid here, because the old table is freed.
    shownTable = std::move(table);
    return &shownTable->resources;
}
