// Inside the layer: the entries of a list box or combo box (texts in the
// active code page, each with a value), their order and their searches.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"

namespace platform::detail {

class ItemList {
public:
    struct Item {
        std::string text;
        LONG_PTR data = 0;
        bool selected = false;  // multiple-selection lists
    };

    explicit ItemList(bool sorted = false) : sorted_(sorted) {}

    void setSorted(bool sorted) { sorted_ = sorted; }
    int count() const { return static_cast<int>(items_.size()); }
    bool valid(long long index) const { return index >= 0 && index < count(); }
    Item& at(int index) { return items_[static_cast<std::size_t>(index)]; }
    const Item& at(int index) const { return items_[static_cast<std::size_t>(index)]; }

    // Where the text went: in order for a sorted list (after equal texts),
    // else at the end.
    int add(std::string text);
    // At the index (-1: the end); -1 for an index past the end.
    int insert(long long index, std::string text);
    // -1 for a bad index; the entries left otherwise.
    int remove(long long index);
    void clear() { items_.clear(); }

    // The first entry after `start` (-1: from the first) whose text begins
    // with (or, exactly, equals) the text, without case; the search wraps
    // round to the entry at `start`. -1 when none.
    int find(long long start, const std::string& text, bool exact) const;

    // Copies an entry's text and its terminator into a caller's buffer
    // (which must hold LB_GETTEXTLEN + 1 bytes, as the messages say).
    // -1 for a bad index.
    LRESULT copyText(long long index, char* buffer) const;

private:
    std::vector<Item> items_;
    bool sorted_;
};

}  // namespace platform::detail
