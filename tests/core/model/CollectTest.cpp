/*
 * Checks the list containers TMyList and TMySortedList. Capacity grows by exactly Delta. Bad calls
 * raise CollException with fixed messages, or go through an overridable Error, and in both cases
 * leave the list as it was. Pack, Clear and Free are covered, as are binary search and insert
 * positions with and without duplicate keys. IndexOf compares by key, but Remove searches by
 * identity. The items live on the stack or in vectors owned by each test; the lists store only
 * pointers.
 */
#include "model/Collect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zr {
namespace {

// Holds only the key; lists store pointers to these.
struct Item {
    int key = 0;
};

// A sorted list of items keyed by their number, as the cell lists are.
class KeyedList : public TMySortedList<Item, int> {
public:
    // limit is the starting capacity and delta the growth step. Duplicates decides whether
    // InsertSort keeps a second item with an equal key.
    KeyedList(int limit, int delta, bool duplicates) : TMySortedList<Item, int>(limit, delta) {
        Duplicates = duplicates;
    }
    // Three-way comparison of keys, which the sorted list's search relies on.
    int Compare(const int& a, const int& b) const override { return a < b ? -1 : a > b ? 1 : 0; }
    int KeyOf(Item* item) const override { return item->key; }
    void FreeItem(Item*) override {} // items belong to the test
};

// Copies the stored pointers in list order so a whole list can be compared at once.
template <typename List>
std::vector<Item*> Contents(const List& list) {
    return std::vector<Item*>(list.begin(), list.end());
}

// From capacity 0 with Delta 1, three Adds give Limit 3. A full list of 4 with Delta 4 grows only
// to 8 on one more item.
TEST(CollectTest, GrowsByExactlyDelta) {
    TMyList<Item> list(0, 1);
    Item a, b, c;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(list.Limit(), 3);

    TMyList<Item> four(4, 4);
    Item items[5];
    for (int i = 0; i < 4; ++i) four.Add(&items[i]);
    EXPECT_EQ(four.Limit(), 4);
    // Inserting at Count appends and is a valid index.
    four.Insert(four.Count(), &items[4]);
    EXPECT_EQ(four.Limit(), 8);
    EXPECT_EQ(four.Count(), 5);
}

// Each case gets a fresh list of capacity 1 and Delta 0 already holding a. Add must therefore
// overflow, and SetLimit(0) must underflow. Removing an absent item reports index -1, the position
// the lookup found.
TEST(CollectTest, ErrorsRaiseExactMessagesAndLeaveListUnchanged) {
    Item a, b;
    struct Case {
        const char* what;
        std::function<void(TMyList<Item>&)> op;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"insert past end", [&](TMyList<Item>& l) { l.Insert(2, &b); }, "Collection error; wrong index: 2"},
        {"insert negative", [&](TMyList<Item>& l) { l.Insert(-1, &b); }, "Collection error; wrong index: -1"},
        {"delete at count", [&](TMyList<Item>& l) { l.Delete(1); }, "Collection error; wrong index: 1"},
        {"remove absent", [&](TMyList<Item>& l) { l.Remove(&b); }, "Collection error; wrong index: -1"},
        {"full, no delta", [&](TMyList<Item>& l) { l.Add(&b); }, "Collection overflow - cannot grow!"},
        {"shrink below count", [&](TMyList<Item>& l) { l.SetLimit(0); }, "Collection underflow - cannot shrink!"},
    };
    for (const Case& c : cases) {
        TMyList<Item> list(1, 0);
        list.Add(&a);
        try {
            c.op(list);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const CollException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        // After the throw, the list still holds only a, at capacity 1.
        EXPECT_EQ(Contents(list), std::vector<Item*>{&a}) << c.what;
        EXPECT_EQ(list.Limit(), 1) << c.what;
    }
}

// With Error overridden to return, each failing call still returns before changing anything: four
// bad calls count four errors.
TEST(CollectTest, OtherErrorCodesReturnAndOperationsStillLeaveListUnchanged) {
    // A list whose Error swallows everything, as the virtual allows.
    class Quiet : public TMyList<Item> {
    public:
        Quiet() : TMyList<Item>(1, 0) {}
        int errors = 0;
        void Error(int, int) override { ++errors; }
    } list;
    Item a, b;
    list.Add(&a);
    list.Add(&b);      // full, Delta 0
    list.Insert(5, &b); // bad index
    list.Delete(3);
    list.SetLimit(0);
    EXPECT_EQ(list.errors, 4);
    EXPECT_EQ(Contents(list), std::vector<Item*>{&a});
    EXPECT_EQ(list.Limit(), 1);
}

// Pack drops the null entries and keeps the order of the rest. Clear empties the list but keeps
// its capacity.
TEST(CollectTest, PackClearAndFree) {
    TMyList<Item> list(4, 4);
    Item a, b;
    list.Add(nullptr);
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&b);
    list.Pack();
    EXPECT_EQ(Contents(list), (std::vector<Item*>{&a, &b}));

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Limit(), 4);

    // Free removes the item and destroys it.
    TMyList<std::vector<int>> owning(1, 1);
    auto* v = new std::vector<int>(1000);
    owning.Add(v);
    owning.Free(v);
    EXPECT_EQ(owning.Count(), 0);
}

// Search reports whether the key is present and, through index, where it is or would go. On an
// empty list that position is 0.
TEST(CollectTest, SortedSearchAndInsertPositions) {
    KeyedList empty(0, 1, false);
    int index = 99;
    EXPECT_FALSE(empty.Search(5, index));
    EXPECT_EQ(index, 0);

    Item k5a{5}, k5b{5}, k7{7}, k6{6}, k5new{5};
    KeyedList dup(4, 4, true);
    dup.InsertSort(&k7);
    dup.InsertSort(&k5b);
    dup.InsertSort(&k5a); // in front of the equal key
    EXPECT_EQ(Contents(dup), (std::vector<Item*>{&k5a, &k5b, &k7}));
    // A later equal key also goes in front, to index 0, and Search then returns the first of the
    // equal keys.
    dup.InsertSort(&k5new);
    EXPECT_EQ(dup.At(0), &k5new);
    EXPECT_TRUE(dup.Search(5, index));
    EXPECT_EQ(index, 0);
    // A 6 would go after the three 5s, at index 3.
    EXPECT_FALSE(dup.Search(6, index));
    EXPECT_EQ(index, 3);

    KeyedList unique(4, 4, false);
    unique.InsertSort(&k5a);
    unique.InsertSort(&k7);
    unique.InsertSort(&k5b); // key present: silently skipped
    EXPECT_EQ(Contents(unique), (std::vector<Item*>{&k5a, &k7}));
    unique.InsertSort(&k6);
    EXPECT_EQ(Contents(unique), (std::vector<Item*>{&k5a, &k6, &k7}));
}

// Each 5 is inserted in front of its equals, so the order 7, 5c, 5b, 5a ends as 5a, 5b, 5c, 7.
// With duplicates, IndexOf finds the exact pointer among equal keys.
TEST(CollectTest, SortedIndexOfAndRemoveUseTheRightSearch) {
    Item k5a{5}, k5b{5}, k5c{5}, k7{7}, stranger{5};
    KeyedList dup(4, 4, true);
    for (Item* i : {&k7, &k5c, &k5b, &k5a}) dup.InsertSort(i);
    EXPECT_EQ(dup.IndexOf(&k5a), 0);
    EXPECT_EQ(dup.IndexOf(&k5c), 2);
    EXPECT_EQ(dup.IndexOf(&stranger), -1); // equal key, not stored

    // Without duplicates the equal key's position is returned whatever the reference...
    KeyedList unique(4, 4, false);
    unique.InsertSort(&k5a);
    unique.InsertSort(&k7);
    EXPECT_EQ(unique.IndexOf(&stranger), 0);
    // ...but Remove searches by identity, so an equal stranger is not removed.
    EXPECT_THROW(unique.Remove(&stranger), CollException);
    EXPECT_EQ(unique.Count(), 2);
    unique.Remove(&k7);
    EXPECT_EQ(Contents(unique), std::vector<Item*>{&k5a});
}

// 7919 shares no factor with 5000, so the keys cover 0..4999 once each. Limit 5056 is 79 steps of
// 64, the first multiple of 64 at or above 5000.
TEST(CollectTest, LargeListKeepsOrder) {
    // Insertions in scrambled order end sorted, and capacity follows Delta exactly.
    std::vector<Item> items(5000);
    for (int i = 0; i < 5000; ++i) items[static_cast<std::size_t>(i)].key = (i * 7919) % 5000;
    KeyedList list(0, 64, false);
    for (Item& i : items) list.InsertSort(&i);
    ASSERT_EQ(list.Count(), 5000);
    EXPECT_EQ(list.Limit(), 5056);
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(list.At(i)->key, i);
}

} // namespace
} // namespace zr
