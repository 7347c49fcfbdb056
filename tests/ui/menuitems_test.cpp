// menuitems_test.cpp - the list item records as typed-vector elements and
// the list builders
#include "ui/menuitems.h"

#include <gtest/gtest.h>

#include "foundation/typedvectors.h"
#include "support/uifixture.h"
#include "ui/menustate.h"

namespace {

// Exercises the list item records first as elements of typed vectors, then as the output of the
// list builders. The vector tests rely on the copy and compare operations in each record's element
// type, so strings and list links must be handled field by field and not as raw bytes. The builder
// tests pass the address of the vector pointer, because building or appending may move the block.
// A vector starts as a null pointer and is released with array_free at the end of its test.
TEST(MenuItemTypes, NamesAndSizesAreOurRecords) {
    EXPECT_STREQ(basic_menu_item_type.name, "BasicMenuItem");
    EXPECT_STREQ(simple_menu_item_type.name, "SimpleMenuItem");
    EXPECT_STREQ(menu_def_item_type.name, "MenuDefItem");
    EXPECT_EQ(basic_menu_item_type.size, sizeof(BasicMenuItem));
    EXPECT_EQ(simple_menu_item_type.size, sizeof(SimpleMenuItem));
    EXPECT_EQ(menu_def_item_type.size, sizeof(MenuDefItem));
    for (const ArrayElementType* t : {&basic_menu_item_type, &simple_menu_item_type, &menu_def_item_type}) {
        EXPECT_EQ(t->inequality, nullptr) << t->name;
        EXPECT_EQ(t->to_text, nullptr) << t->name;
    }
}

TEST(MenuItemTypes, AnItemEqualsOnlyItselfNotACopy) {
    SimpleMenuItem* items = nullptr;
    append_simple_menu_item(&items, "Items", false, 0, 7);
    append_simple_menu_item(&items, "Items", false, 0, 7);  // the same fields, its own caption
    ASSERT_EQ(array_length(items), 2);
    // The two items hold equal fields, so a compare by value would stop at index 0. Getting 1
    // shows that the search tells elements apart by identity.
    EXPECT_EQ(array_find(items, &items[1]), 1) << "an element is found as itself";
    SimpleMenuItem copy = items[0];
    EXPECT_EQ(array_find(items, &copy), -1) << "a copy's caption is stored elsewhere";
    EXPECT_NE(simple_menu_item_type.compare(&items[0], &items[1]), 0);
    EXPECT_EQ(simple_menu_item_type.compare(&items[0], &items[0]), 0);
    array_free(&items);
}

TEST(MenuItemTypes, VectorsCopyCaptionsAndAppendKeepsThem) {
    BasicMenuItem* items = nullptr;
    new_basic_menu_item_vector(&items, 2);
    items[0].text = "a caption long enough to live outside the record";
    items[1].text = "b";
    // The source is an element of the vector being grown, so its value must survive the move of
    // the block. Two items plus 20 appends give 22, and the last copy sits at index 21.
    for (int i = 0; i < 20; ++i) array_append(&items, &items[0]);  // grows and moves the block
    ASSERT_EQ(array_length(items), 22);
    EXPECT_EQ(items[21].text, "a caption long enough to live outside the record");
    EXPECT_EQ(items[1].text, "b");
    BasicMenuItem* other = nullptr;
    array_assign(&other, &items);
    EXPECT_EQ(other[21].text, items[21].text);
    // Equal text at different addresses means each vector owns its captions. If the pointers were
    // shared, freeing both vectors below would release the same storage twice.
    EXPECT_NE(other[21].text.data(), items[21].text.data());
    array_free(&items);
    array_free(&other);
}

TEST(MenuItemTypes, ACopiedMenuDefItemBelongsToNoList) {
    MenuDefItem* items = nullptr;
    new_menu_def_item_vector(&items, 1);
    int neighbour = 0;
    items[0].caption = "Save";
    // Any non-null address will do for the links, since the test only asks whether they arrive in
    // the copy. Caption and extra are copied, but the links are cleared, because a copy that kept
    // them would point into a list that doesn't know it.
    items[0].trueorder = {&neighbour, &neighbour};
    items[0].extra[2] = 9;
    array_append(&items, &items[0]);
    EXPECT_EQ(items[1].caption, "Save");
    EXPECT_EQ(items[1].extra[2], 9);
    EXPECT_EQ(items[1].trueorder.next, nullptr);
    EXPECT_EQ(items[1].trueorder.prev, nullptr);
    array_free(&items);
}

TEST(MenuItemTypes, SharedFieldsReadFromEveryItemType) {
    SimpleMenuItem* simple = nullptr;
    MenuDefItem* defs = nullptr;
    int32_t* ints = nullptr;
    new_simple_menu_item_vector(&simple, 3);
    new_menu_def_item_vector(&defs, 3);
    new_int_vector(&ints, 3);
    for (int i = 0; i < 3; ++i) {
        simple[i].text = "s" + std::to_string(i);
        simple[i].unselectable = i == 1 ? -1 : 0;
        defs[i].text = "d" + std::to_string(i);
        defs[i].disabled = i == 2 ? -1 : 0;
    }
    // Index 2 lies two whole records into the block, so the right text comes back only if the step
    // is the size of the vector's own record type.
    EXPECT_EQ(menu_item(simple, 2)->text, "s2");
    EXPECT_EQ(menu_item(simple, 1)->unselectable, -1);
    EXPECT_EQ(menu_item(defs, 2)->text, "d2");
    EXPECT_EQ(menu_item(defs, 2)->disabled, -1);
    // Three items make 0 to 2 the valid indexes. One past either end gives null, so a caller can
    // test the result instead of the index.
    EXPECT_EQ(menu_item(simple, 3), nullptr);
    EXPECT_EQ(menu_item(simple, -1), nullptr);
    EXPECT_EQ(menu_item(ints, 0), nullptr) << "not a vector of items";
    EXPECT_EQ(menu_item_count(ints), 0);
    EXPECT_EQ(menu_item_count(defs), 3);
    EXPECT_EQ(menu_item_count(static_cast<BasicMenuItem*>(nullptr)), 0);
    array_free(&simple);
    array_free(&defs);
    array_free(&ints);
}

class MenuItemBuilders : public UiTest {};

TEST_F(MenuItemBuilders, ItemsFromCaptionsAndShadedFlags) {
    StrArray captions(0, 4);
    for (int i = 0; i <= 4; ++i) captions[i] = "c" + std::to_string(i);
    IntArray shaded(0, 4);
    shaded[2] = -1;
    MenuState state;
    state.first = 1;
    state.last = 6;  // past the captions: those are left out
    BasicMenuItem* items = nullptr;
    // The state asks for captions 1 to 6 but they end at 4, which leaves four items. Item i comes
    // from caption first + i, and the shaded flags use the caption's index too, so shaded[2]
    // disables items[1].
    basic_menu_items_from_strings(captions, state, &items, &shaded);
    ASSERT_EQ(array_length(items), 4);
    EXPECT_EQ(items[0].text, "c1");
    EXPECT_EQ(items[3].text, "c4");
    EXPECT_EQ(items[0].col, 101);
    EXPECT_EQ(items[1].disabled, -1);
    EXPECT_EQ(items[0].disabled, 0);
    // Building again into the same vector without flags must leave no disabled mark from the first
    // call.
    basic_menu_items_from_strings(captions, state, &items);
    EXPECT_EQ(items[1].disabled, 0);
    array_free(&items);
}

TEST_F(MenuItemBuilders, AppendOrReplaceASimpleItem) {
    SimpleMenuItem* items = nullptr;
    append_simple_menu_item(&items, "Buy", false, 0, 1);
    append_simple_menu_item(&items, "Sell", true, 33, 2);
    // The last argument is the index to replace. With 0, "Hire" takes the place of "Buy" and the
    // length stays 2; without it the item goes on the end.
    append_simple_menu_item(&items, "Hire", false, 0, 3, 0);
    ASSERT_EQ(array_length(items), 2);
    EXPECT_EQ(items[0].text, "Hire");
    EXPECT_EQ(items[0].dat, 3);
    EXPECT_EQ(items[1].unselectable, -1);
    EXPECT_EQ(items[1].col, 33);
    EXPECT_EQ(items[1].bgcol, 0);
    // Index 5 doesn't exist in a list of two. The item is neither stored nor appended, and the log
    // line is the only trace of the call.
    append_simple_menu_item(&items, "Inn", false, 0, 4, 5);
    EXPECT_EQ(array_length(items), 2);
    EXPECT_EQ(read_log(), "append_simple_menu_item: no item 5 to replace\r\n");
    array_free(&items);
}

}  // namespace
