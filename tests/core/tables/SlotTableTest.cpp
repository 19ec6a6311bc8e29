/*
 * Checks SlotTable, a fixed-capacity table that owns its items in slots that may be empty, here
 * with a capacity of five. A helper reads every slot through at, with 0 standing for an empty
 * slot, to show the layout. Iteration and count stop at the first empty slot while occupied counts
 * every item. append fills the first empty slot, remove and insert shift the items after the
 * index, and pack and retain move items to the front in their order.
 */
#include <gtest/gtest.h>

#include "core/tables/SlotTable.h"

using namespace kestrelon;

namespace {
struct Item {
    int value;
};
using Table = SlotTable<Item, 5>;

// Items are handed over as unique_ptr, so the table takes ownership of them.
std::unique_ptr<Item> item(int v) { return std::make_unique<Item>(Item{v}); }

// Lists all five slots rather than stopping at the first gap, so holes and the items behind them
// show.
std::vector<int> slots(const Table& t) {
    std::vector<int> out;
    for (int i = 0; i < Table::kCapacity; ++i) out.push_back(t.at(i) ? t.at(i)->value : 0);
    return out;
}
}  // namespace

TEST(SlotTable, WalksStopAtTheFirstEmptySlot) {
    Table t;
    for (int v = 1; v <= 4; ++v) t.append(item(v));
    // take empties slot 3 and returns its item; put moves it into slot 4, leaving a hole between 3
    // and 4.
    auto behind = t.take(3);
    t.put(4, std::move(behind));  // 1 2 3 _ 4
    // count stops at the hole and gives 3; occupied includes the item behind it and gives 4.
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.occupied(), 4);
    int walked = 0;
    for (const Item& i : t) walked += i.value;
    // The walk sums 1 + 2 + 3 = 6 and never reaches the 4 behind the hole.
    EXPECT_EQ(walked, 6);
    t.append(item(9));  // fills the hole, the first empty slot
    EXPECT_EQ(slots(t), (std::vector<int>{1, 2, 3, 9, 4}));
    EXPECT_TRUE(t.full());
    EXPECT_EQ(t.findFree(), -1);
    // A full table returns nullptr from append instead of taking the item.
    EXPECT_EQ(t.append(item(10)), nullptr);
}

TEST(SlotTable, RemoveClosesTheGapAndInsertOpensOne) {
    Table t;
    for (int v = 1; v <= 4; ++v) t.append(item(v));
    // remove returns the item it takes and shifts the later ones left, so no gap remains.
    EXPECT_EQ(t.remove(1)->value, 2);
    EXPECT_EQ(slots(t), (std::vector<int>{1, 3, 4, 0, 0}));
    // insert shifts slots 0 to 3 right by one, which needs the last slot to be empty.
    t.insert(0, item(7));
    EXPECT_EQ(slots(t), (std::vector<int>{7, 1, 3, 4, 0}));
    t.append(item(8));
    // Slot 4 now holds 8, so nothing can shift into it and insert returns nullptr.
    EXPECT_EQ(t.insert(0, item(9)), nullptr);  // the last slot is taken
}

TEST(SlotTable, PackAndRetainKeepOrder) {
    Table t;
    t.put(1, item(1));
    t.put(3, item(3));
    // Slot 0 is empty, so count is 0 even though two items are stored.
    EXPECT_EQ(t.count(), 0);
    t.pack();
    EXPECT_EQ(slots(t), (std::vector<int>{1, 3, 0, 0, 0}));
    t.append(item(4));
    // retain drops the items for which the predicate is false and packs the rest, leaving 1 and 4.
    t.retain([](const Item& i) { return i.value != 3; });
    EXPECT_EQ(slots(t), (std::vector<int>{1, 4, 0, 0, 0}));
}
