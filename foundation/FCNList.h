// Lists that store copies of values. Each node holds a T by value, so the
// list owns everything it holds. Values go in by T's copy constructor and
// come out by T's assignment; equality is T's operator==. The lists do no
// locking.
#pragma once

#include <cstdint>

#include "foundation/ListRing.h"

template <class T>
struct FCNListNode : ListRingLinks<FCNListNode<T>> {
    explicit FCNListNode(const T& stored) : value(stored) { this->linkToSelf(); }

    T* payload() { return &value; }

    T value;
};

template <class T>
class FCNList : public ListCore<FCNListNode<T>, T> {
public:
    using Node = FCNListNode<T>;

    FCNList() = default;
    ~FCNList() override = default;

    // The list takes the node over; the node becomes the first value.
    virtual void prependNode(Node* node) { this->linkNode(node, false); }
    virtual void prepend(const T& value) { prependNode(new Node(value)); }

    // The list takes the node over; the node becomes the last value.
    virtual void appendNode(Node* node) { this->linkNode(node, true); }
    virtual void append(const T& value) { appendNode(new Node(value)); }

    virtual void add(const T& value) { append(value); }

    virtual void remove(const T& value) { unlink(this->findNode(value)); }

    // Takes a node of this list out of it and frees it. Null, the not-found
    // value and an empty list are ignored; membership is not checked.
    void unlink(Node* node) {
        if (this->takeOut(node)) delete node;
    }

    // Assign the first (last) value to the out reference; false, and the
    // reference untouched, for an empty list.
    bool getFirst(T& value) const { return copyFrom(this->ring_.first(), value); }
    bool getLast(T& value) const { return copyFrom(this->ring_.last(), value); }

    bool removeFirst(T& value) {
        if (!getFirst(value)) return false;
        unlink(this->ring_.first());
        return true;
    }
    bool removeLast(T& value) {
        if (!getLast(value)) return false;
        unlink(this->ring_.last());
        return true;
    }

protected:
    Node* getLastNode() const { return this->ring_.last(); }

private:
    template <class>
    friend class NListCursor;

    static bool copyFrom(const Node* node, T& value) {
        if (!node) return false;
        value = node->value;
        return true;
    }
};

// The list used as a queue: append at the end, getFirst/removeFirst at the
// front.
template <class T>
class FCNQue : public FCNList<T> {
public:
    FCNQue() = default;
    ~FCNQue() override = default;
};

// The list used as a stack: append pushes at the end.
template <class T>
class FCNStack : public FCNList<T> {
public:
    FCNStack() = default;
    ~FCNStack() override = default;

    // Assigns the top value to the out reference and, with the remove flag
    // set, takes it off; false, and the reference untouched, when empty.
    bool pop(T& value, bool removeTop) {
        if (!this->getLast(value)) return false;
        if (removeTop) this->unlink(this->getLastNode());
        return true;
    }
};

// A stack that keeps only its most recent entries: a push beyond the limit
// drops the oldest entry.
template <class T>
class FCNFixedStack : public FCNList<T> {
public:
    static constexpr std::int32_t kLimit = 256;

    FCNFixedStack() = default;
    ~FCNFixedStack() override = default;

    void push(const T& value) {
        this->append(value);
        if (this->getCount() > limit_) this->unlink(this->getFirstNode());
    }

    // Assigns the top value to the out reference and takes it off; false,
    // and the reference untouched, when empty.
    bool pop(T& value) {
        if (!this->getLast(value)) return false;
        this->unlink(this->getLastNode());
        return true;
    }

private:
    std::int32_t limit_ = kLimit;
};

// The walk shared by the two iterators: a list pointer and the node last
// delivered (null before the first delivery).
template <class T>
class NListCursor {
protected:
    using Node = FCNListNode<T>;

    explicit NListCursor(const FCNList<T>* list) : list_(list) {}
    ~NListCursor() = default;

    // The next node in list order, null at the end (the end is sticky, but
    // values appended afterwards are delivered by later calls).
    Node* step() { return list_ ? list_->ring_.stepForward(current_) : nullptr; }

private:
    const FCNList<T>* list_;
    Node* current_ = nullptr;
};

template <class T>
class FCNListIterator : private NListCursor<T> {
public:
    explicit FCNListIterator(FCNList<T>* list) : NListCursor<T>(list) {}
    virtual ~FCNListIterator() = default;

    T* next() {
        typename NListCursor<T>::Node* node = this->step();
        return node ? &node->value : nullptr;
    }
};

// Walks a list that it does not change.
template <class T>
class FCNListConstIterator : private NListCursor<T> {
public:
    explicit FCNListConstIterator(const FCNList<T>* list) : NListCursor<T>(list) {}
    virtual ~FCNListConstIterator() = default;

    const T* next() {
        const typename NListCursor<T>::Node* node = this->step();
        return node ? &node->value : nullptr;
    }
};
