/*
 * Checks the linked list and the queue, stack, fixed stack and iterator that go with it. Most
 * tests fill a container, change it through one call and read it back through an iterator or by
 * removing values. The element types differ in what equality means (value, identity, first number,
 * id), because searching and removing by value depend on the element's own operator. Searches
 * report failure with a special non-null node, while reads from an empty container return false
 * and leave the output as it was.
 */
#include "foundation/FCNList.h"

#include "foundation/FCIdString.h"
#include "foundation/UxPairInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads the list from first to last into a vector, so that a test can compare the whole order at
// once. It copies the values and leaves the list as it is.
template <class T>
std::vector<T> values(const FCNList<T>& list) {
    std::vector<T> out;
    FCNListConstIterator<T> it(&list);
    while (const T* v = it.next()) out.push_back(*v);
    // The loop ends on the null that next gives after the last value; that null is unrelated to
    // the not-found node of the searches.
    return out;
}

// A value whose equality is identity: only the very stored value matches.
struct History {
    int step = 0;
    bool operator==(const History& other) const { return this == &other; }
};

// Counts live copies, so that tests see every value destroyed; the text is
// long enough to live on the heap, where AddressSanitizer watches it.
struct Text {
    static int live;
    Text(const char* s = "") : text(std::string(40, '.') + s) { ++live; }
    Text(const Text& other) : text(other.text) { ++live; }
    // Assignment creates no object, so the count stays; handing a value out into an existing Text
    // must not change it.
    Text& operator=(const Text&) = default;
    ~Text() { --live; }
    bool operator==(const Text& other) const { return text == other.text; }
    std::string text;
};
int Text::live = 0;

TEST(FCNList, EndsInsertAndRemove) {
    FCNList<int> list;
    list.append(1);
    list.append(2);
    list.append(3);
    list.prepend(0);
    EXPECT_EQ(values(list), (std::vector<int>{0, 1, 2, 3}));
    int out = -1;
    EXPECT_TRUE(list.removeFirst(out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(list.removeLast(out));
    EXPECT_EQ(out, 3);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.getFirst(out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(list.getLast(out));
    EXPECT_EQ(out, 2);
    EXPECT_EQ(list.getCount(), 2);
    // add puts the value at the end, as append does.
    list.add(5);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 5}));
    // The nodes form a ring: the one before the first is the last. Code that walks backwards
    // cannot wait for a null.
    EXPECT_EQ(list.getFirstNode()->getPrev()->value, 5);
}

TEST(FCNList, EmptyListLeavesTheOutValueAlone) {
    FCNList<int> list;
    FCNStack<int> stack;
    FCNFixedStack<int> fixed;
    // 42 is put into no container here, so any write to the output by a failed call would show in
    // the last check.
    int out = 42;
    EXPECT_FALSE(list.getFirst(out));
    EXPECT_FALSE(list.getLast(out));
    EXPECT_FALSE(list.removeFirst(out));
    EXPECT_FALSE(list.removeLast(out));
    EXPECT_FALSE(stack.pop(out, true));
    EXPECT_FALSE(stack.pop(out, false));
    EXPECT_FALSE(fixed.pop(out));
    EXPECT_EQ(out, 42);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getFirstNode(), nullptr);
}

TEST(FCNList, SearchesReturnTheNotFoundValueNeverNull) {
    FCNList<int> list;
    // The not-found node is also the answer for an empty list.
    EXPECT_EQ(list.findNode(7), list.notFound());
    for (int v : {4, 7, 9, 7}) list.append(v);

    FCNList<int>::Node* sentinel = list.findNode(8);
    EXPECT_NE(sentinel, nullptr);
    // The not-found node is a pointer with all bits set. It passes a null test but points at no
    // node, so a result has to be compared with notFound or checked with isValidNode before it is
    // used.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sentinel), ~std::uintptr_t{0});
    // The cast selects the overload that takes a pointer to a value; null there finds nothing.
    EXPECT_EQ(list.findNode(static_cast<const int*>(nullptr)), sentinel);
    EXPECT_FALSE(list.isValidNode(sentinel));
    EXPECT_FALSE(list.isValidNode(nullptr));
    EXPECT_FALSE(list.contains(8));
    int seven = 7;
    // The pointer overload compares the values pointed at: seven is a local variable, not the
    // stored object, and is still found.
    EXPECT_TRUE(list.contains(&seven));
    EXPECT_TRUE(list.isMember(list.findNode(9)));

    // These four calls get a value that is not stored, the not-found node twice and a null node.
    // Each leaves the list alone, so a caller may pass a search result straight on to unlink.
    list.remove(8);
    list.unlink(sentinel);
    list.appendNode(sentinel);
    list.prependNode(nullptr);
    EXPECT_EQ(values(list), (std::vector<int>{4, 7, 9, 7}));

    list.remove(7);  // the first 7 only
    EXPECT_EQ(values(list), (std::vector<int>{4, 9, 7}));
    list.unlink(list.getFirstNode()->getPrev());  // the last node
    EXPECT_EQ(values(list), (std::vector<int>{4, 9}));

    FCNList<int> other;
    other.append(4);
    // Membership goes by the node, not its value: both lists hold a 4, yet the other list's node
    // is refused.
    EXPECT_FALSE(list.isMember(other.getFirstNode()));
}

TEST(FCNList, IdentityEqualityFindsOnlyTheStoredValue) {
    FCNList<History> list;
    History h{3};
    list.append(h);
    EXPECT_FALSE(list.contains(h)) << "the caller's value is a different object";
    FCNListIterator<History> it(&list);
    // The iterator gives the address of the stored copy, the one object that compares equal to
    // itself.
    History* stored = it.next();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->step, 3);
    EXPECT_TRUE(list.contains(stored));
    // The argument is a reference into the very node that goes away. It works only because the
    // value is not copied on the way in: a copy would have another address and match nothing.
    list.remove(*stored);
    EXPECT_TRUE(list.isEmpty());
}

TEST(FCNList, PairsMatchOnBothNumbers) {
    FCNList<UxPairInt> list;
    list.append(UxPairInt(1, 2));
    list.append(UxPairInt(1, 3));
    list.append(UxPairInt(2, 2));
    // (1, 2) shares the first number, so a match on the first alone would pick the wrong entry;
    // the remove below relies on the same rule.
    EXPECT_TRUE(list.contains(UxPairInt(1, 3)));
    EXPECT_FALSE(list.contains(UxPairInt(3, 1)));
    EXPECT_FALSE(list.contains(UxPairInt(2, 1)));
    EXPECT_EQ(list.findNode(UxPairInt(2, 2)), list.getFirstNode()->getPrev());
    list.remove(UxPairInt(1, 3));
    std::vector<std::pair<int, int>> left;
    FCNListIterator<UxPairInt> it(&list);
    while (UxPairInt* p = it.next()) left.emplace_back(p->getFirst(), p->getSecond());
    EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

TEST(FCNList, PositionRecordsMatchOnTheFirstValue) {
    FCNList<UxPosInt6> list;
    UxPosInt6 a, b;
    // A record holds seven values, at indexes 0 to 6; index 0 is the one that equality looks at.
    a.set(4, 1, 1, 1, 1, 1, 1);
    b.set(5, 1, 1, 1, 1, 1, 1);
    list.append(a);
    list.append(b);
    UxPosInt6 probe;
    probe.set(5, 9, 9, 9, 9, 9, 9);  // only the first value agrees with b
    EXPECT_TRUE(list.contains(probe));
    ASSERT_NE(list.findNode(probe), list.notFound());
    // The stored record has 1 at index 6 and the probe has 9, so the value shows which of the two
    // was returned.
    EXPECT_EQ(list.findNode(probe)->value.get(6), 1) << "found the stored record";
    probe.set(1, 1, 1, 1, 1, 1, 1);  // all but the first value agree
    EXPECT_FALSE(list.contains(probe));
    probe.set(4, 0, 0, 0, 0, 0, 0);
    // The probe agrees with a only in the leading 4, and that is enough to remove a.
    list.remove(probe);
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getFirstNode()->value.get(0), 5);
}

TEST(FCNList, IdStringsMatchOnTheIdNotTheText) {
    auto idString = [](int id, const char* text) {
        FCIdString s;
        s = text;
        s.setId(id);
        return s;
    };
    struct Case {
        int id;
        const char* text;
        const char* found;  // text of the stored value found, null for none
    };
    const Case cases[] = {
        {1, "alpha", "alpha"},  // same id and text
        {1, "other", "alpha"},  // same id, other text
        {3, "alpha", nullptr},  // other id, text of a stored value
        {2, "", "beta"},
        {-1, "beta", nullptr},
    };
    FCNList<FCIdString> list;
    list.append(idString(1, "alpha"));
    list.append(idString(2, "beta"));
    for (const Case& c : cases) {
        const FCIdString probe = idString(c.id, c.text);
        EXPECT_EQ(list.contains(probe), c.found != nullptr) << c.id << " " << c.text;
        // The lookup is made for failing cases too, since contains and findNode have to agree:
        // false goes with the not-found node.
        FCNList<FCIdString>::Node* node = list.findNode(probe);
        if (c.found) {
            ASSERT_NE(node, list.notFound()) << c.id << " " << c.text;
            EXPECT_STREQ(node->value.getText(), c.found);
        } else {
            EXPECT_EQ(node, list.notFound()) << c.id << " " << c.text;
        }
    }
    // Id 1 belongs to "alpha" and the text to the other entry. The id decides, so "alpha" goes and
    // id 2 stays.
    list.remove(idString(1, "beta"));
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getFirstNode()->value.getId(), 2);
    // Against a plain text an id string still compares its text.
    EXPECT_TRUE(idString(9, "beta") == "beta");
}

TEST(FCNList, StoredValuesAreCopiesDestroyedWithTheirNodes) {
    // The counter is static and shared by all Text objects, so it starts from 0 here.
    Text::live = 0;
    {
        FCNQue<Text> queue;
        {
            Text a("a");
            queue.append(a);
            // The queue holds its own copy: this change, and the end of a just after it, must not
            // reach the stored text, which is checked below as still ending in "a".
            a.text = "changed";
        }
        queue.append(Text("b"));
        queue.append(Text("c"));
        // The temporaries passed to append are gone by now, so the three live objects are the
        // three stored copies.
        EXPECT_EQ(Text::live, 3);

        Text first;
        ASSERT_TRUE(queue.getFirst(first));
        ASSERT_TRUE(queue.removeFirst(first));
        // Three stored plus the local one made four; removeFirst destroyed one node with its
        // value.
        EXPECT_EQ(Text::live, 3);  // two stored, one handed out
        EXPECT_EQ(first.text, std::string(40, '.') + "a");
        queue.remove(Text("b"));
        // One stored value, "c", and the local one remain.
        EXPECT_EQ(Text::live, 2);
        EXPECT_EQ(queue.getCount(), 1);
    }
    // The queue still held "c" when its scope ended, so its destructor has to free the nodes that
    // are left.
    EXPECT_EQ(Text::live, 0);

    FCNList<Text> list;
    list.append(Text("x"));
    list.append(Text("y"));
    list.clear();
    EXPECT_EQ(Text::live, 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST(FCNStack, PopLooksOrTakesTheTop) {
    FCNStack<int> stack;
    stack.append(1);
    stack.append(2);
    int out = 0;
    // With false the top is only read and the count stays 2; with true it is removed as well.
    EXPECT_TRUE(stack.pop(out, false));
    EXPECT_EQ(out, 2);
    EXPECT_EQ(stack.getCount(), 2);
    EXPECT_TRUE(stack.pop(out, true));
    EXPECT_EQ(out, 2);
    EXPECT_EQ(stack.getCount(), 1);
    EXPECT_TRUE(stack.pop(out, true));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(stack.isEmpty());
}

TEST(FCNFixedStack, KeepsTheMostRecentEntries) {
    FCNFixedStack<int> stack;
    // The stack holds 256 entries, so each push beyond that discards the oldest: after 300 pushes,
    // 45 to 300 are left.
    for (int i = 1; i <= 300; ++i) stack.push(i);
    EXPECT_EQ(stack.getCount(), 256);
    int out = 0;
    // 300 down to 45 makes 256 pops, which empties the stack exactly.
    for (int expected = 300; expected > 44; --expected) {
        ASSERT_TRUE(stack.pop(out));
        ASSERT_EQ(out, expected);
    }
    EXPECT_FALSE(stack.pop(out));
    // The failed pop left the value of the last successful one.
    EXPECT_EQ(out, 45);
}

TEST(FCNListIterator, DeliversValuesThenAStickyEnd) {
    FCNList<int> list;
    FCNListIterator<int> empty(&list);
    EXPECT_EQ(empty.next(), nullptr);
    for (int v : {1, 2, 3}) list.append(v);
    // The same iterator has already returned null once on the empty list; that must not finish it
    // for good.
    EXPECT_EQ(*empty.next(), 1) << "an iterator started on an empty list picks up new values";

    FCNListIterator<int> it(&list);
    std::vector<int> seen;
    while (int* v = it.next()) seen.push_back(*v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Calling next again at the end gives null again and does not start over at the first value.
    EXPECT_EQ(it.next(), nullptr);
    list.append(4);
    // The iterator kept its place behind 3, so it goes on with the appended value instead of
    // repeating the earlier ones.
    int* four = it.next();
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(*four, 4);
    *four = 40;  // the iterator hands out the stored value itself
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 40}));
}

// For forEach, a callback's 0 means stop and any other result means go on.
int stopAtTwo(int* v) { return *v == 2 ? 0 : 1; }
// The callback receives nothing but the value, so the count is kept outside it; the test resets it
// before use.
int visits = 0;
int countVisit(int* v) {
    ++visits;
    return stopAtTwo(v);
}

TEST(FCNList, ForEachStopsAtTheFirstZero) {
    FCNList<int> list;
    visits = 0;
    // With nothing to visit forEach returns 1, the same as for a walk that was not stopped.
    EXPECT_EQ(list.forEach(countVisit), 1);
    for (int v : {1, 2, 3}) list.append(v);
    EXPECT_EQ(list.forEach(countVisit), 0);
    // 1 and 2 were visited; the 0 returned for 2 kept 3 from being reached.
    EXPECT_EQ(visits, 2);
}

}  // namespace
