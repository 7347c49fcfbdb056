// menudef.cpp - menu definitions from "menus.bin" and "menuitem.bin" with the
// stored record sizes and the game's counts: a menu loaded with its items,
// its visible items counted, then saved back and loaded again. Input: the
// menu number (a word), gen's words, binsize.bin, menus.bin, menuitem.bin.
#include "foundation/gamestate.h"
#include "ui/menudeffiles.h"
#include "ui/menudefs.h"
#include "ui/menuitems.h"
#include "ui/menustate.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 5);
    FuzzReader params{parts[0]};
    const int record = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    const MenuDefFiles files{fuzz_game_folder() + "menus.bin", fuzz_game_folder() + "menuitem.bin"};
    fuzz_write_file(files.menus_file, parts[3]);
    fuzz_write_file(files.items_file, parts[4]);
    MenuDef menu;
    load_menu_def(files, menu, record);
    MenuState state;
    init_menu_state_for_def(state, menu);
    count_visible_menu_items(menu);
    sort_menu_items(menu);
    menu_name_of(record);
    forget_menu_names();
    save_menu_def(files, menu, record);
    MenuDef again;
    load_menu_def(files, again, record);
    clear_menu_def(again);
    clear_menu_def(menu);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxMenu, 2}, {genMaxMenuItem, -1}});
    const MenuDefFiles files{fuzz_game_folder() + "menus.bin", fuzz_game_folder() + "menuitem.bin"};
    MenuDef menu;
    menu.name = "Main";
    menu.boxstyle = 2;
    append_menu_item(menu, "Items", 1, 0);
    append_menu_item(menu, "Spells", 1, 1);
    const int32_t last = append_menu_item(menu, "Quit", 1, 9);
    menu.items[last]->tag1 = -5;
    menu.items[last]->extra[2] = 32767;
    menu.items[last]->hide_if_disabled = 1;
    save_menu_def(files, menu, 0);
    clear_menu_def(menu);
    menu.name = "An empty menu";
    save_menu_def(files, menu, 2);
    clear_menu_def(menu);
    seeds.add("two_menus", fuzz_join_parts({fuzz_words({0}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                            fuzz_read_file(files.menus_file), fuzz_read_file(files.items_file)}));
    fuzz_reset();
}
