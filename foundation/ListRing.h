// The circular doubly linked ring behind the pointer lists (FCXList) and the
// value lists (FCNList). A ring is reached through its last node (head): the
// first node is head's next, so both ends are one step away and no pointer to
// the first node is kept.
#pragma once

#include <cstdint>

// The two links of one ring node. Node derives from ListRingLinks<Node>; a
// node links to itself while it belongs to no ring.
template <class Node>
class ListRingLinks {
public:
    Node* getPrev() const { return prev_; }
    Node* getNext() const { return next_; }
    void setPrev(Node* node) { prev_ = node; }
    void setNext(Node* node) { next_ = node; }

    // Joins the neighbours to each other and makes the node link to itself.
    void detach() {
        prev_->next_ = next_;
        next_->prev_ = prev_;
        linkToSelf();
    }

protected:
    ListRingLinks() = default;
    ListRingLinks(const ListRingLinks&) = delete;
    ListRingLinks& operator=(const ListRingLinks&) = delete;
    ~ListRingLinks() = default;

    // Called from the node's constructor body, once the node is complete.
    void linkToSelf() {
        prev_ = static_cast<Node*>(this);
        next_ = static_cast<Node*>(this);
    }

private:
    Node* prev_ = nullptr;
    Node* next_ = nullptr;
};

template <class Node>
class ListRing {
public:
    ListRing() = default;
    ListRing(const ListRing&) = delete;
    ListRing& operator=(const ListRing&) = delete;

    // The value the searches return when nothing matches: all bits set, so it
    // is distinct from null. It is never dereferenced.
    static Node* notFound() { return reinterpret_cast<Node*>(~std::uintptr_t{0}); }
    static bool isValid(const Node* node) { return node != nullptr && node != notFound(); }

    std::int32_t count() const { return count_; }
    Node* last() const { return head_; }
    Node* first() const { return head_ ? head_->getNext() : nullptr; }

    // Links a self-linked node between the last and the first node; asLast
    // makes it the last node, otherwise it becomes the first.
    void link(Node* node, bool asLast) {
        if (!head_) {
            head_ = node;
            count_ = 1;
            return;
        }
        insertAfter(head_, node);
        if (asLast) head_ = node;
    }

    // Links a self-linked node right after a node of this (non-empty) ring.
    void insertAfter(Node* at, Node* node) {
        node->setPrev(at);
        node->setNext(at->getNext());
        at->setNext(node);
        node->getNext()->setPrev(node);
        ++count_;
    }

    // Takes a valid node of this ring out of it; the node then links to
    // itself and belongs to the caller. Nothing happens on an empty ring.
    void take(Node* node) {
        if (count_ <= 0) return;
        if (count_ == 1) {
            count_ = 0;
            head_ = nullptr;
            return;
        }
        if (node == head_) head_ = node->getPrev();
        node->detach();
        --count_;
    }

    // Takes every node out, first to last, and hands each to destroy. The ring
    // is consistent whenever destroy runs.
    template <class Destroy>
    void takeAll(Destroy destroy) {
        while (count_ > 0) {
            Node* node = first();
            take(node);
            destroy(node);
        }
    }

    bool isMember(const Node* node) const {
        const Node* walk = head_;
        for (std::int32_t i = 0; i < count_; ++i, walk = walk->getNext()) {
            if (walk == node) return true;
        }
        return false;
    }

    // The first node, in list order, for which match is true; null if none.
    template <class Match>
    Node* findFirst(Match match) const {
        Node* walk = first();
        for (std::int32_t i = 0; i < count_; ++i, walk = walk->getNext()) {
            if (match(walk)) return walk;
        }
        return nullptr;
    }

    // Iterator steps. From null they start at the first (forward) or the last
    // (backward) node; at the far end they return null and leave current
    // there, so that nodes added later at that end are still delivered.
    Node* stepForward(Node*& current) const {
        if (!current) return current = first();
        if (current == head_) return nullptr;
        return current = current->getNext();
    }
    Node* stepBackward(Node*& current) const {
        if (!current) return current = head_;
        if (current == first()) return nullptr;
        return current = current->getPrev();
    }

private:
    std::int32_t count_ = 0;
    Node* head_ = nullptr;
};

// What the pointer lists and the value lists share: the ring, the walk with
// a callback, the searches by T's operator== and the removal of every node.
// Node::payload() gives the T an operation works on (the element a node
// points to, or the value it stores); a null payload never matches.
template <class Node, class T>
class ListCore {
public:
    // Receives each payload in turn; returning 0 stops the walk.
    using ForEachCallback = int (*)(T*);

    ListCore() = default;
    // A copy would have to share or duplicate nodes, which may own their
    // elements; holders that need a copy build new elements and add them.
    ListCore(const ListCore&) = delete;
    ListCore& operator=(const ListCore&) = delete;

    virtual ~ListCore() { ListCore::removeAll(); }

    // Calls the callback from the first to the last payload; 0 when a call
    // returned 0 (the walk stops there), else 1, also for an empty list.
    virtual int forEach(ForEachCallback callback) {
        Node* stopped = ring_.findFirst([&](Node* node) { return callback(node->payload()) == 0; });
        return stopped ? 0 : 1;
    }

    virtual void clear() { removeAll(); }

    // Destroys every node, first to last.
    virtual void removeAll() {
        ring_.takeAll([](Node* node) { delete node; });
    }

    // The first node whose payload equals the value, or the not-found value.
    virtual Node* findNode(const T& value) const {
        Node* node = ring_.findFirst([&](Node* n) { return matches(n->payload(), value); });
        return node ? node : notFound();
    }
    virtual Node* findNode(const T* value) const { return value ? findNode(*value) : notFound(); }

    // Walks the list comparing node addresses.
    virtual bool isMember(const Node* node) const { return ring_.isMember(node); }
    virtual bool contains(const T& value) const { return findNode(value) != notFound(); }
    virtual bool contains(const T* value) const { return findNode(value) != notFound(); }

    // False for null and for the not-found value; says nothing of membership.
    virtual bool isValidNode(const Node* node) const { return ListRing<Node>::isValid(node); }

    static Node* notFound() { return ListRing<Node>::notFound(); }

    std::int32_t getCount() const { return ring_.count(); }
    bool isEmpty() const { return ring_.count() == 0; }
    Node* getFirstNode() const { return ring_.first(); }

protected:
    static bool matches(T* payload, const T& value) { return payload && *payload == value; }

    // The list takes a valid node over, as its last or its first node.
    void linkNode(Node* node, bool asLast) {
        if (isValidNode(node)) ring_.link(node, asLast);
    }

    // Takes a node of this list out of it; false, with nothing done, for
    // null, the not-found value or an empty list. Membership is not checked.
    bool takeOut(Node* node) {
        if (!isValidNode(node) || ring_.count() <= 0) return false;
        ring_.take(node);
        return true;
    }

    ListRing<Node> ring_;
};
