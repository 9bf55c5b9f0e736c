/*
 * Tests the linked lists and the sorted list, queue and stack that go with them. Nodes form a ring
 * closed through the last node and hold pointers to elements. The second argument of append and
 * prepend says whether the node owns its element, and an element is deleted only if its node owns
 * it and the removing call asks for deletion too. Searches report failure with a special node
 * value instead of null, while iterators and pop return null at the end. Instance counts in Item
 * show which elements were deleted.
 */
#include "foundation/FCXList.h"

#include "foundation/FCIdString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Equality is identity; counts its live instances so that tests see which
// elements a list deleted.
struct Item {
    static int live;
    explicit Item(char n = '?') : name(n) { ++live; }
    // Without copies the live count changes only when a test or a list creates or deletes an item.
    Item(const Item&) = delete;
    ~Item() { --live; }
    bool operator==(const Item& other) const { return this == &other; }
    char name;
};
int Item::live = 0;

// Equality by the first member; order by the first member as an unsigned
// number. The tag tells items with equal keys apart.
struct Keyed {
    // Counts the equality tests only, not the order tests, so that a test can tell how far a
    // search went.
    static int comparisons;
    std::uint32_t key;
    char tag;
    bool operator==(const Keyed& other) const {
        ++comparisons;
        return key == other.key;
    }
    bool operator>(const Keyed& other) const { return key > other.key; }
};
int Keyed::comparisons = 0;

// A polymorphic element: an owning node must run the derived destructor.
struct Shape {
    virtual ~Shape() = default;
    bool operator==(const Shape& other) const { return this == &other; }
};
struct Square : Shape {
    explicit Square(bool* destroyed) : destroyed_(destroyed), padding(64, 'x') {}
    ~Square() override { *destroyed_ = true; }
    // Points to a flag outside the object, since it is read after the object is gone.
    bool* destroyed_;
    std::string padding;
};

class FCXListTest : public ::testing::Test {
protected:
    void SetUp() override { Item::live = 0; }
    // Runs after the test's own lists and items are destroyed. A count above 0 is an item nobody
    // deleted, one below 0 an item destroyed twice.
    void TearDown() override { EXPECT_EQ(Item::live, 0) << "items leaked or deleted twice"; }
};

// The chosen letter of each element, in list order.
template <class T>
std::string letters(FCXList<T>& list, char T::*letter) {
    std::string out;
    // A null element would look like the end and cut the walk short, so this helper is not for
    // lists that store null.
    FCXListIterator<T> it(&list);
    while (T* e = it.next()) out += e->*letter;
    return out;
}
std::string names(FCXList<Item>& list) { return letters(list, &Item::name); }
std::string tags(FCXList<Keyed>& list) { return letters(list, &Keyed::tag); }

using ItemList = FCXList<Item>;

TEST_F(FCXListTest, AppendAndPrependKeepTheRingThroughTheLastNode) {
    Item a('a'), b('b'), c('c'), z('z');
    ItemList list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getFirstNode(), nullptr);
    EXPECT_EQ(list.getLastNode(), nullptr);
    // 0 marks the element as borrowed: these items live on the stack and must not be deleted by
    // the list.
    list.append(&a, 0);
    list.append(&b, 0);
    list.append(&c, 0);
    list.prepend(&z, 0);
    EXPECT_EQ(names(list), "zabc");
    EXPECT_EQ(list.getCount(), 4);
    EXPECT_EQ(list.getLastNode()->getElement(), &c);
    EXPECT_EQ(list.getFirstNode()->getElement(), &z);
    EXPECT_EQ(list.getLastNode()->getNext(), list.getFirstNode());
    EXPECT_EQ(list.getFirstNode()->getPrev(), list.getLastNode());
    // add goes through append.
    Item d('d');
    list.add(&d, 0);
    EXPECT_EQ(names(list), "zabcd");
}

TEST_F(FCXListTest, UnlinkOfTheOnlyNodeAndOfHead) {
    ItemList list;
    list.append(new Item('a'), 1);
    ItemList::Node* only = list.getFirstNode();
    // A single node is its own neighbour on both sides, so the ring has no null links even at
    // length one.
    EXPECT_EQ(only->getNext(), only);
    EXPECT_EQ(only->getPrev(), only);
    list.unlink(only, 1);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getLastNode(), nullptr);
    EXPECT_EQ(list.getFirstNode(), nullptr);

    for (char n : std::string("xyz")) list.append(new Item(n), 1);
    ItemList::Node* middle = list.getFirstNode()->getNext();
    list.unlink(list.getLastNode(), 1);
    // The list is reached through its last node, so unlinking that node has to move the list's
    // pointer to the one before it.
    EXPECT_EQ(list.getLastNode(), middle);
    EXPECT_EQ(names(list), "xy");
    EXPECT_EQ(list.getCount(), 2);
}

TEST_F(FCXListTest, OwnedElementsDieWithTheirNodesBorrowedOnesSurvive) {
    Item borrowed1('b'), borrowed2('B'), borrowed3('3');
    {
        ItemList list;
        Item* owned1 = new Item('o');
        list.append(owned1, 1);
        list.append(&borrowed1, 0);
        list.append(new Item('O'), 1);
        list.append(&borrowed2, 0);
        // Three borrowed items and two owned ones. Removing the first owned item leaves 4,
        // removing a borrowed one changes nothing, and clear deletes the second owned item, which
        // leaves the 3 on the stack.
        EXPECT_EQ(Item::live, 5);

        list.remove(owned1, 1);  // deletes the element with its node
        EXPECT_EQ(Item::live, 4);
        list.remove(&borrowed1, 1);  // the node goes, the element stays
        EXPECT_EQ(Item::live, 4);
        EXPECT_EQ(names(list), "OB");

        list.clear();
        EXPECT_EQ(Item::live, 3);
        EXPECT_TRUE(list.isEmpty());

        list.append(new Item('d'), 1);  // destroyed with the list
        list.append(&borrowed3, 0);
        EXPECT_EQ(Item::live, 4);
    }
    EXPECT_EQ(Item::live, 3);
}

TEST_F(FCXListTest, RemoveWithoutDeleteFreesTheNodeButKeepsAnOwnedElement) {
    ItemList list;
    Item* owned = new Item('o');
    list.append(owned, 1);
    list.append(new Item('p'), 1);
    // With 0 the node is freed but its element is not, although the node owned it. The caller must
    // then delete the element, or the count at teardown is off.
    list.remove(owned, 0);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(Item::live, 2);
    EXPECT_EQ(owned->name, 'o');
    delete owned;  // now the caller's
}

TEST_F(FCXListTest, UnlinkWithoutDeleteHandsTheNodeToTheCaller) {
    ItemList from, to;
    from.append(new Item('a'), 1);
    from.append(new Item('b'), 1);
    ItemList::Node* node = from.getFirstNode();
    // Unlike remove, unlink with 0 leaves the node itself alive. It is now the caller's, who has
    // to put it into a list or free it.
    from.unlink(node, 0);
    // The detached node is closed into a ring of its own and no longer points into the old list.
    EXPECT_EQ(node->getNext(), node);
    EXPECT_EQ(names(from), "b");
    // Ownership is recorded in the node and moves with it, so the second list deletes the item.
    to.appendNode(node);  // moves the owned element to the other list
    EXPECT_EQ(names(to), "a");
    EXPECT_TRUE(to.isMember(node));
    EXPECT_FALSE(from.isMember(node));
}

TEST_F(FCXListTest, OwnedPolymorphicElementsRunTheirOwnDestructor) {
    bool destroyed = false;
    {
        FCXList<Shape> list;
        list.append(new Square(&destroyed), 1);
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(FCXListTest, SearchesReturnTheNotFoundValueNeverNull) {
    Item a('a'), b('b'), absent('x');
    ItemList list;
    EXPECT_EQ(list.findNode(&a), ItemList::notFound());
    EXPECT_FALSE(list.isMember(nullptr));
    list.append(&a, 0);
    list.append(&b, 0);

    // The value is not null and points to no node, so a plain null test would take it for a hit.
    // Compare with notFound() or use isValidNode before following the result.
    ItemList::Node* sentinel = list.findNode(&absent);
    EXPECT_NE(sentinel, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sentinel), ~std::uintptr_t{0});
    EXPECT_EQ(list.findNode(absent), sentinel);
    // The cast chooses the search by pointer; a bare nullptr names no element type.
    EXPECT_EQ(list.findNode(static_cast<const Item*>(nullptr)), sentinel);
    EXPECT_FALSE(list.contains(&absent));
    EXPECT_FALSE(list.contains(absent));
    EXPECT_TRUE(list.contains(&b));
    EXPECT_EQ(list.findNode(b)->getElement(), &b);

    EXPECT_FALSE(list.isValidNode(nullptr));
    EXPECT_FALSE(list.isValidNode(sentinel));
    EXPECT_TRUE(list.isValidNode(list.getFirstNode()));

    // Operations given null or the not-found value change nothing.
    list.remove(&absent, 1);
    list.unlink(sentinel, 1);
    list.unlink(nullptr, 1);
    list.appendNode(sentinel);
    list.prependNode(nullptr);
    EXPECT_EQ(names(list), "ab");

    ItemList other;
    other.append(&a, 0);
    EXPECT_TRUE(list.isMember(list.getLastNode()));
    // Both lists hold the same element, but membership is about the node, and this one is in the
    // other list.
    EXPECT_FALSE(list.isMember(other.getFirstNode()));
}

TEST(FCXList, SearchByValueFindsTheFirstEqualElementAndSkipsNull) {
    Keyed one{1, 'a'}, two{2, 'b'}, twoAgain{2, 'c'};
    FCXList<Keyed> list;
    // A plain list accepts a null element and counts it; a search by value passes over it without
    // comparing.
    list.append(nullptr, 0);
    list.append(&one, 0);
    list.append(&two, 0);
    list.append(&twoAgain, 0);
    Keyed probe{2, '?'};
    EXPECT_EQ(list.findNode(probe)->getElement(), &two);
    // The probe itself is not in the list. The first element equal to it is removed, which is tag
    // 'b', so the next search finds 'c'.
    list.remove(&probe, 0);
    EXPECT_EQ(list.findNode(probe)->getElement(), &twoAgain);
    EXPECT_EQ(list.getCount(), 3);
}

TEST(FCXList, IdStringsMatchOnTheIdNotTheText) {
    FCXList<FCIdString> list;
    for (auto [id, text] : {std::pair{1, "alpha"}, std::pair{2, "beta"}}) {
        auto* s = new FCIdString;
        *s = text;
        s->setId(id);
        list.append(s, 1);
    }
    struct Case {
        int id;
        const char* text;
        const char* found;  // text of the stored element found, null for none
    };
    // The third row has the text of one element and the id of the other, and the id wins. In the
    // last row a matching text does not help when the id is unknown.
    const Case cases[] = {
        {2, "beta", "beta"}, {2, "gamma", "beta"}, {1, "beta", "alpha"}, {7, "alpha", nullptr}};
    for (const Case& c : cases) {
        FCIdString probe;
        probe = c.text;
        probe.setId(c.id);
        EXPECT_EQ(list.contains(probe), c.found != nullptr) << c.id << " " << c.text;
        FCXListNode<FCIdString>* node = list.findNode(probe);
        if (c.found) {
            // An assertion, because the next line follows the node and the not-found value must
            // not be followed.
            ASSERT_NE(node, list.notFound()) << c.id << " " << c.text;
            EXPECT_STREQ(node->getElement()->getText(), c.found);
        } else {
            EXPECT_EQ(node, list.notFound()) << c.id << " " << c.text;
        }
    }
    FCIdString gone;
    gone = "anything";
    gone.setId(1);
    // Deletes the stored string with id 1, not the argument, which is a local variable and only
    // serves for the comparison.
    list.remove(&gone, 1);
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getFirstNode()->getElement()->getId(), 2);
}

TEST_F(FCXListTest, IteratorWalksBothWaysAndKeepsAStickyEnd) {
    ItemList list;
    // Attached while the list is empty; it sees elements appended later without being attached
    // again.
    FCXListIterator<Item> it(&list);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.current(), nullptr);

    Item a('a'), b('b'), c('c'), d('d');
    list.append(&a, 0);
    list.append(&b, 0);
    EXPECT_EQ(it.next(), &a);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.current(), &b);
    EXPECT_EQ(it.next(), nullptr);
    // At the end the iterator stays on the last element instead of moving past it. That is why
    // current still works and why an element appended afterwards is the next result.
    EXPECT_EQ(it.next(), nullptr);
    list.append(&c, 0);
    EXPECT_EQ(it.next(), &c);

    it.reset();
    // After a reset the iterator stands on no element, and the first call decides the direction:
    // prev begins at the last element, next at the first.
    EXPECT_EQ(it.prev(), &c);
    EXPECT_EQ(it.prev(), &b);
    EXPECT_EQ(it.prev(), &a);
    EXPECT_EQ(it.prev(), nullptr);
    EXPECT_EQ(it.current(), &a);
    list.prepend(&d, 0);
    // The start of the list behaves like the end: the iterator had stayed on 'a', so the element
    // put before it is found.
    EXPECT_EQ(it.prev(), &d);

    // Unlinking other nodes leaves the iterator valid.
    list.remove(&c, 1);
    // The iterator stands on 'd', not on the removed 'c', so its node still exists. The walk now
    // ends after 'b'.
    EXPECT_EQ(it.next(), &a);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.next(), nullptr);

    FCXListIterator<Item> detached;
    EXPECT_EQ(detached.next(), nullptr);
    EXPECT_EQ(detached.prev(), nullptr);
    detached.attach(&list);
    EXPECT_EQ(detached.next(), &d);
}

int stopAtB(Item* item) { return item->name == 'b' ? 0 : 1; }
int calls = 0;
// Counts in a global because this callback receives nothing but the item; the test has to set the
// counter to 0 first.
int countCall(Item* item) {
    ++calls;
    return stopAtB(item);
}

TEST_F(FCXListTest, ForEachStopsAtTheFirstZero) {
    ItemList list;
    calls = 0;
    EXPECT_EQ(list.forEach(countCall), 1);
    EXPECT_EQ(calls, 0);
    Item a('a'), b('b'), c('c');
    list.append(&a, 0);
    list.append(&b, 0);
    list.append(&c, 0);
    EXPECT_EQ(list.forEach(countCall), 0);
    // 'a' lets the walk go on, 'b' ends it, and 'c' is not visited. With 'b' removed, the next
    // walk adds two calls and runs to the end, giving 4 and the result 1.
    EXPECT_EQ(calls, 2);
    list.remove(&b, 1);
    EXPECT_EQ(list.forEach(countCall), 1);
    EXPECT_EQ(calls, 4);
}

TEST(FCXSortableList, InsertsInUnsignedOrderEqualKeysAfterEarlierOnes) {
    Keyed five1{5, 'A'}, three{3, 'B'}, five2{5, 'C'}, one{1, 'D'}, big{0x80000000u, 'E'};
    FCXSortableList<Keyed> list;
    // Key 3 goes before the first 5, the second 5 goes behind the first, and 1 goes to the front.
    // The big key stays last; as a signed number it would be negative and come first.
    for (Keyed* k : {&five1, &three, &big, &five2, &one}) list.append(k, 0);
    EXPECT_EQ(tags(list), "DBACE");

    Keyed zero{0, 'Z'}, four{4, 'F'}, five3{5, 'G'};
    list.add(&four, 0);  // through the virtual table
    list.add(&five3, 0);
    // Searches rely on ascending order, so an element put in front this way should not be greater
    // than the present first one. Zero meets that.
    list.prepend(&zero, 0);  // never sorts
    // Unlike the plain list, the sorted one does not store null, which has no key to order by. The
    // count below is therefore 8.
    list.append(nullptr, 1);  // dropped
    EXPECT_EQ(tags(list), "ZDBFACGE");
    EXPECT_EQ(list.getCount(), 8);
}

TEST(FCXSortableList, FindStopsAtTheFirstGreaterElement) {
    Keyed five1{5, 'A'}, three{3, 'B'}, five2{5, 'C'}, one{1, 'D'};
    FCXSortableList<Keyed> list;
    for (Keyed* k : {&five1, &three, &five2, &one}) list.append(k, 0);

    Keyed two{2, '?'}, five{5, '?'}, nine{9, '?'};
    Keyed::comparisons = 0;
    EXPECT_EQ(list.findNode(two), list.notFound());
    // Key 1 is unequal and smaller, so the search goes on; key 3 is unequal and greater, which
    // ends it. The two elements with key 5 are not compared.
    EXPECT_EQ(Keyed::comparisons, 2) << "compared past key 3";
    EXPECT_EQ(list.findNode(&five)->getElement(), &five1);
    EXPECT_EQ(list.findNode(static_cast<const Keyed*>(nullptr)), list.notFound());
    EXPECT_FALSE(list.contains(nine));
    EXPECT_TRUE(list.contains(&five));
    // Of equal elements the earliest inserted one goes first, so the other 5 is found next.
    list.remove(&five, 0);
    EXPECT_EQ(list.findNode(five)->getElement(), &five2);
}

TEST_F(FCXListTest, QueueHandsOutInPushOrderStackInReverse) {
    Item a('a'), b('b'), c('c'), z('z');
    FCXQue<Item> queue;
    Item* out = &z;
    EXPECT_FALSE(queue.getFirst(out));
    EXPECT_FALSE(queue.removeFirst(out));
    // Failed calls leave the caller's pointer as it was, so the return value is what tells
    // success.
    EXPECT_EQ(out, &z);
    queue.push(&a);
    queue.push(&b);
    queue.pushFront(&c);
    std::string order;
    while (queue.removeFirst(out)) order += out->name;
    // 'c' was pushed to the front and so comes out before 'a' and 'b', which keep their order.
    EXPECT_EQ(order, "cab");

    FCXStack<Item> stack;
    EXPECT_EQ(stack.pop(), nullptr);
    stack.push(&a);
    stack.push(&b);
    stack.push(&c);
    order.clear();
    while (Item* e = stack.pop()) order += e->name;
    EXPECT_EQ(order, "cba");
    // Neither container deleted anything: the items were pushed without ownership and remain the
    // test's.
    EXPECT_EQ(Item::live, 4);
}

TEST_F(FCXListTest, RemoveFirstAndPopPassOwnedElementsToTheCaller) {
    ItemList list;
    list.append(new Item('f'), 1);
    list.append(new Item('m'), 1);
    list.append(new Item('l'), 1);

    Item* peek = nullptr;
    // Only looks: the element stays in the list and the list still owns it, so the caller must not
    // delete it.
    ASSERT_TRUE(list.getFirst(peek));
    EXPECT_EQ(peek->name, 'f');
    EXPECT_EQ(list.getCount(), 3);

    Item* first = nullptr;
    // Taking an element out ends the list's ownership although it was appended as owned. The
    // caller has to delete it, here through a unique_ptr.
    ASSERT_TRUE(list.removeFirst(first));
    std::unique_ptr<Item> firstOwner(first);
    std::unique_ptr<Item> lastOwner(list.pop());
    EXPECT_EQ(first->name, 'f');
    EXPECT_EQ(lastOwner->name, 'l');
    EXPECT_EQ(names(list), "m");
    // 'm' is still owned by the list, 'f' and 'l' by the two pointers, so all three are alive here
    // and go away once each when the test ends.
    EXPECT_EQ(Item::live, 3);
}

}  // namespace
