// Lists of pointers to objects that live elsewhere. Each element sits in a
// node of its own; a node either owns its element (destroying the node
// deletes it) or borrows it. Element equality and order are T's own
// operator== and operator>. The lists do no locking.
#pragma once

#include <cstdint>

#include "foundation/ListRing.h"
#include "platform/kernel/Types.h"

template <class T>
class FCXList;

template <class T>
class FCXListNode : public ListRingLinks<FCXListNode<T>> {
public:
    FCXListNode(T* element, pf::BOOL owns) : owns_(owns), element_(element) { this->linkToSelf(); }

    virtual ~FCXListNode() {
        if (owns_) {
            owns_ = 0;
            delete element_;
            element_ = nullptr;
        }
    }

    T* getElement() const { return element_; }
    T* payload() const { return element_; }

private:
    friend class FCXList<T>;

    pf::BOOL owns_;
    T* element_;
};

template <class T>
class FCXList : public ListCore<FCXListNode<T>, T> {
public:
    using Node = FCXListNode<T>;

    FCXList() = default;
    ~FCXList() override = default;

    virtual void prepend(T* element, pf::BOOL owns) { prependNode(new Node(element, owns)); }
    virtual void append(T* element, pf::BOOL owns) { appendNode(new Node(element, owns)); }
    virtual void add(T* element, pf::BOOL owns) { append(element, owns); }

    // Takes the element's node out of the list. With the delete flag set the
    // node is destroyed as unlink does (an owned element dies with it). With
    // the flag clear the element is left alone and the node, which nobody
    // else holds, is freed without it, so that it is not lost.
    virtual void remove(T* element, pf::BOOL deleteNode) {
        Node* node = this->findNode(element);
        if (!this->isValidNode(node)) return;
        if (!deleteNode) node->owns_ = 0;
        unlink(node, 1);
    }

    Node* getLastNode() const { return this->ring_.last(); }

    // The list takes the node over; the node becomes the first element.
    void prependNode(Node* node) { this->linkNode(node, false); }
    // The list takes the node over; the node becomes the last element.
    void appendNode(Node* node) { this->linkNode(node, true); }

    // Takes a node of this list out of it. With the delete flag set the node
    // is destroyed; otherwise it links to itself and belongs to the caller.
    // Null, the not-found value and an empty list are ignored; membership is
    // not checked.
    void unlink(Node* node, pf::BOOL deleteNode) {
        if (this->takeOut(node) && deleteNode) delete node;
    }

    // Stores the first element pointer; false, and the reference untouched,
    // for an empty list.
    bool getFirst(T*& element) const {
        Node* first = this->ring_.first();
        if (!first) return false;
        element = first->element_;
        return true;
    }

    // Hands out the first element and removes its node. An owned element is
    // not deleted: its ownership passes to the caller with the pointer.
    bool removeFirst(T*& element) {
        if (!getFirst(element)) return false;
        releaseNode(this->ring_.first());
        return true;
    }

    void push(T* element) { append(element, 0); }
    void pushFront(T* element) { prepend(element, 0); }

    // Removes the last node and returns its element, null for an empty list.
    // As with removeFirst, an owned element passes to the caller.
    T* pop() {
        Node* last = this->ring_.last();
        if (!last) return nullptr;
        T* element = last->element_;
        releaseNode(last);
        return element;
    }

protected:
    template <class>
    friend class FCXListIterator;

    // A null element, possible in a plain list, is never greater than another.
    static bool isGreater(T* element, const T& value) { return element && *element > value; }

private:
    void releaseNode(Node* node) {
        node->owns_ = 0;
        unlink(node, 1);
    }
};

// A list kept in ascending order by T's operator>; an element equal to
// earlier ones goes after them. prepend does not sort.
template <class T>
class FCXSortableList : public FCXList<T> {
public:
    using Node = FCXListNode<T>;

    FCXSortableList() = default;
    ~FCXSortableList() override = default;

    // Inserts in order; a null element is dropped.
    void append(T* element, pf::BOOL owns) override {
        if (!element) return;
        Node* node = new Node(element, owns);
        Node* first = this->ring_.first();
        if (!first || this->isGreater(first->getElement(), *element)) {
            this->ring_.link(node, false);
        } else if (!this->isGreater(this->ring_.last()->getElement(), *element)) {
            this->ring_.link(node, true);
        } else {
            // The last element is greater, so the walk finds a node.
            Node* greater = this->ring_.findFirst(
                [&](Node* n) { return this->isGreater(n->getElement(), *element); });
            this->ring_.insertAfter(greater->getPrev(), node);
        }
    }

    // Searches in order and gives up at the first element greater than the
    // value.
    Node* findNode(const T& value) const override {
        bool past = false;
        Node* node = this->ring_.findFirst([&](Node* n) {
            if (this->matches(n->getElement(), value)) return true;
            past = this->isGreater(n->getElement(), value);
            return past;
        });
        return node && !past ? node : this->notFound();
    }
    Node* findNode(const T* value) const override {
        return value ? findNode(*value) : this->notFound();
    }
};

// The list used as a queue: push at the end, getFirst/removeFirst at the
// front, pushFront to put one back. Elements are borrowed.
template <class T>
class FCXQue : public FCXList<T> {
public:
    FCXQue() = default;
    ~FCXQue() override = default;
};

// The list used as a stack: push at the end, pop the most recent. Elements
// are borrowed.
template <class T>
class FCXStack : public FCXList<T> {
public:
    FCXStack() = default;
    ~FCXStack() override = default;
};

// Walks a list without owning it. It stays valid while the node it stands on
// stays in the list.
template <class T>
class FCXListIterator {
public:
    using Node = FCXListNode<T>;

    FCXListIterator() = default;
    explicit FCXListIterator(FCXList<T>* list) : list_(list) {}
    virtual ~FCXListIterator() = default;

    void attach(FCXList<T>* list) {
        list_ = list;
        current_ = nullptr;
    }
    void reset() { current_ = nullptr; }

    // The next element in list order, null at the end (the end is sticky,
    // but elements appended afterwards are delivered by later calls).
    T* next() { return elementOf(list_ ? ring().stepForward(current_) : nullptr); }
    // The same walk backwards, starting from the last element.
    T* prev() { return elementOf(list_ ? ring().stepBackward(current_) : nullptr); }
    T* current() const { return elementOf(current_); }

private:
    const ListRing<Node>& ring() const { return list_->ring_; }
    static T* elementOf(const Node* node) { return node ? node->getElement() : nullptr; }

    FCXList<T>* list_ = nullptr;
    Node* current_ = nullptr;
};
