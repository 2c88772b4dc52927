/*
 * Drives a list through a walk whose callback adds and removes entries, then through many add and
 * remove rounds. Each item carries its own index, passed in with add and remove, so the test can
 * change membership from inside the walk and read the slot back at the end.
 */
#include <gtest/gtest.h>

#include "platform/anim/live_list.h"

namespace {

struct Item {
    int id = 0;
    int liveIndex_ = -1;
};

} // namespace

TEST(LiveList, AddingAndRemovingWhileWalking)
{
    mf::LiveList<Item> list;
    Item items[5];
    for (int i = 0; i < 5; ++i) {
        items[i].id = i;
        list.add(&items[i], items[i].liveIndex_);
    }
    list.add(&items[0], items[0].liveIndex_); // already in: no second entry
    std::vector<int> seen;
    list.forEach([&](Item& it) {
        seen.push_back(it.id);
        if (it.id == 1) {
            list.remove(items[3].liveIndex_); // later in the walk: skipped
            list.remove(items[1].liveIndex_); // itself
        }
        if (it.id == 2) list.add(&items[3], items[3].liveIndex_); // back in: waits for the next walk
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4}));
    seen.clear();
    list.forEach([&](Item& it) { seen.push_back(it.id); });
    // Item 3 comes back behind 4, not in its old place.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4, 3}));
    // Item 1 is already out here, so removing an absent item is covered too.
    for (int i = 0; i < 5; ++i) list.remove(items[i].liveIndex_);
    for (int round = 0; round < 100; ++round) {
        list.add(&items[0], items[0].liveIndex_);
        list.remove(items[0].liveIndex_);
    }
    EXPECT_LE(list.size(), 1u) << "freed slots are reused, not piled up";
    list.add(&items[4], items[4].liveIndex_);
    seen.clear();
    list.forEach([&](Item& it) { seen.push_back(it.id); });
    EXPECT_EQ(seen, std::vector<int>{4});
    EXPECT_EQ(items[4].liveIndex_, 0);
}
