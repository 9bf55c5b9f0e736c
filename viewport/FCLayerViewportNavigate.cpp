// Keyboard navigation between the select items of a layer viewport: by a
// grid of item numbers, by a link table, or by the order in which the items
// were registered. A target item gets the pointer at its centre.
#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/FCLock.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Virtual-key codes of the numeric pad digits 2, 4, 6 and 8, which tableDirection treats like the
// arrow keys.
constexpr int kNumpad2 = 0x62;
constexpr int kNumpad4 = 0x64;
constexpr int kNumpad6 = 0x66;
constexpr int kNumpad8 = 0x68;

// nearestInDirection and gridTarget take these as plain int and treat whatever is not left, right
// or up as down, so None and Click must be sorted out before either is called; navigate does that.
enum NavDirection { kNavNone, kNavDown, kNavLeft, kNavUp, kNavRight, kNavClick };

NavDirection tableDirection(int key) {
    switch (key) {
    case pf::VK_TAB:
    case pf::VK_DOWN:
    case kNumpad2: return kNavDown;
    case pf::VK_LEFT:
    case kNumpad4: return kNavLeft;
    case pf::VK_UP:
    case kNumpad8: return kNavUp;
    case pf::VK_RIGHT:
    case kNumpad6: return kNavRight;
    case pf::VK_RETURN:
    case pf::VK_SPACE: return kNavClick;
    default: return kNavNone;
    }
}

NavDirection oppositeOf(NavDirection direction) {
    switch (direction) {
    case kNavDown: return kNavUp;
    case kNavUp: return kNavDown;
    case kNavLeft: return kNavRight;
    case kNavRight: return kNavLeft;
    default: return kNavNone;
    }
}

// The arrow key of a direction, as the link table is read by.
int arrowOf(NavDirection direction) {
    switch (direction) {
    case kNavLeft: return pf::VK_LEFT;
    case kNavRight: return pf::VK_RIGHT;
    case kNavDown: return pf::VK_DOWN;
    default: return pf::VK_UP;
    }
}

}  // namespace

// With rectangle left 10, centre offset 15 and a layer placed at left 100, x is 125 before
// viewToScreen maps it. An item without a layer keeps its own coordinates.
FCPoint FCLayerViewport::itemCentre(FCLayerSelectItem* item) {
    FCRect rect = item->getRect();
    FCPoint centre(rect.getLeft() + item->getCenterX(), rect.getTop() + item->getCenterY());
    if (const FCLayerSurface* layer = item->getLayer()) {
        FCRect at(centre.x, centre.y, centre.x, centre.y);
        at.offset(layer->getPlacementRect().getLeft(), layer->getPlacementRect().getTop());
        layer->viewToScreen(at);
        centre = FCPoint(at.getLeft(), at.getTop());
    }
    return centre;
}

// Tries each position once and passes over ids for which getSelectItem gives null. The start item
// comes last: with three ids and a start at index 1, forward tries 2, 0, 1, so a lone selectable
// item finds itself again.
FCLayerSelectItem* FCLayerViewport::firstSelectable(bool forward, int fromId) {
    std::vector<std::int32_t> ids;
    FCNListIterator<std::int32_t> walk(&selectItemIds_);
    while (std::int32_t* id = walk.next()) ids.push_back(*id);
    const int count = static_cast<int>(ids.size());
    if (count == 0) return nullptr;
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (ids[i] == fromId) at = i;
    }
    // Without a start the walk begins at the first (or the last) item
    // itself; with one, at the item after (or before) it, wrapping.
    int index = at < 0 ? (forward ? 0 : count - 1) : (forward ? at + 1 : at - 1);
    for (int step = 0; step < count; ++step) {
        // The second modulo repairs negatives: with 3 ids, -1 % 3 is -1, and adding 3 gives 2.
        index = (index % count + count) % count;
        if (FCLayerSelectItem* item = getSelectItem(ids[index], false)) return item;
        index += forward ? 1 : -1;
    }
    return nullptr;
}

// Only items whose rows (for left and right) or columns (for up and down) cover the pointer count;
// among them the smallest gap between pointer and facing edge wins. With the pointer at x 100, an
// item on its row spanning 140 to 180 is 40 away to the right.
FCLayerSelectItem* FCLayerViewport::nearestInDirection(int direction, const FCPoint& pointer) {
    FCLayerSelectItem* best = nullptr;
    long long bestDistance = LLONG_MAX;
    FCNListIterator<std::int32_t> walk(&selectItemIds_);
    while (std::int32_t* id = walk.next()) {
        FCLayerSelectItem* item = getSelectItem(*id, false);
        if (item == nullptr) continue;
        FCRect rect = item->getRect();
        if (const FCLayerSurface* layer = item->getLayer()) {
            rect.offset(layer->getPlacementRect().getLeft(), layer->getPlacementRect().getTop());
            layer->viewToScreen(rect);
        }
        // -1 marks an item that does not lie that way. 0 is a real distance, as right and bottom
        // edges are exclusive and may equal the pointer's coordinate.
        long long distance = -1;
        const bool onRow = pointer.y >= rect.getTop() && pointer.y < rect.getBottom();
        const bool onColumn = pointer.x >= rect.getLeft() && pointer.x < rect.getRight();
        switch (direction) {
        case kNavLeft:
            if (onRow && rect.getRight() <= pointer.x) distance = pointer.x - rect.getRight();
            break;
        case kNavRight:
            if (onRow && rect.getLeft() > pointer.x) distance = rect.getLeft() - pointer.x;
            break;
        case kNavUp:
            if (onColumn && rect.getBottom() <= pointer.y) distance = pointer.y - rect.getBottom();
            break;
        default:
            if (onColumn && rect.getTop() > pointer.y) distance = rect.getTop() - pointer.y;
            break;
        }
        if (distance >= 0 && distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

// Only the low byte of an id is compared: number 5 matches 0x0105 as well as 0x0205, and the first
// selectable one is taken.
FCLayerSelectItem* FCLayerViewport::registeredWithNumber(int number) {
    FCNListIterator<std::int32_t> walk(&selectItemIds_);
    while (std::int32_t* id = walk.next()) {
        if ((*id & 0xFF) != number) continue;
        if (FCLayerSelectItem* item = getSelectItem(*id, false)) return item;
    }
    return nullptr;
}

// Finds the hovered item's cell, moves one cell in the direction with wrapping, and decides by the
// entry there: an item number names the target, a negative entry selects a rule for choosing
// between neighbours. The grid is read row by row and must hold gridColumns × gridRows entries.
FCLayerSelectItem* FCLayerViewport::gridTarget(int direction, int gridColumns, int gridRows,
                                               const std::int32_t* grid, const FCPoint& pointer) {
    if (gridColumns <= 0 || gridRows <= 0) return nullptr;
    const int number = input_.getHoverItem() & 0xFF;
    int row = -1;
    int column = -1;
    for (int i = 0; i < gridColumns * gridRows && row < 0; ++i) {
        if (grid[i] == number) {
            row = i / gridColumns;
            column = i % gridColumns;
        }
    }
    if (row < 0) return nullptr;
    auto wrap = [](int value, int size) { return (value % size + size) % size; };
    switch (direction) {
    case kNavLeft: column = wrap(column - 1, gridColumns); break;
    case kNavRight: column = wrap(column + 1, gridColumns); break;
    case kNavUp: row = wrap(row - 1, gridRows); break;
    default: row = wrap(row + 1, gridRows); break;
    }
    // The first selectable item from the new cell on in a direction,
    // wrapping, over at most gridRows cells.
    auto look = [&](int dx, int dy) -> FCLayerSelectItem* {
        int r = row;
        int c = column;
        for (int step = 0; step < gridRows; ++step) {
            const int e = grid[r * gridColumns + c];
            if (e >= 0) {
                if (FCLayerSelectItem* item = registeredWithNumber(e)) return item;
            }
            r = wrap(r + dy, gridRows);
            c = wrap(c + dx, gridColumns);
        }
        return nullptr;
    };
    // The four searches all begin at the new cell itself, so they differ only when that cell
    // yields no selectable item.
    FCLayerSelectItem* up = look(0, -1);
    FCLayerSelectItem* down = look(0, 1);
    FCLayerSelectItem* left = look(-1, 0);
    FCLayerSelectItem* right = look(1, 0);
    FCLayerSelectItem* x = direction == kNavLeft ? left : direction == kNavUp ? up : direction == kNavRight ? right : down;
    const bool across = direction == kNavLeft || direction == kNavRight;
    FCLayerSelectItem* cross = across ? nearerItem(pointer, up, down) : nearerItem(pointer, left, right);
    FCLayerSelectItem* hover = getSelectItem(input_.getHoverItem(), true);
    const int e = grid[row * gridColumns + column];
    if (e >= 0) {
        FCLayerSelectItem* same = registeredWithNumber(e);
        return same != nullptr ? same : x;
    }
    // -3 prefers the item across. -4 goes on along the direction unless that led back to the
    // hovered item. -2 lets nearerItem choose between both, but takes the one across when the
    // direction leads back. Other negative entries stop the move.
    switch (e) {
    case -3: return cross != nullptr ? cross : x;
    case -4: return x != hover ? x : cross;
    case -2: return x == hover ? cross : nearerItem(pointer, cross, x);
    default: return nullptr;
    }
}

// The position is checked against the client area first, as mouse_event clicks wherever the system
// cursor is and could otherwise hit another window.
bool FCLayerViewport::clickAtPointer() {
    FCPoint pointer;
    if (!getCursorPos(&pointer)) return false;
    if (pointer.x < 0 || pointer.y < 0 || pointer.x >= getClientWidth() || pointer.y >= getClientHeight()) return false;
    pf::mouse_event(pf::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    pf::mouse_event(pf::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    return true;
}

// Returns 1 when the key moved the pointer or clicked, otherwise 0. A grid takes precedence over
// links; without either, registration order decides.
int FCLayerViewport::navigate(int key, int gridColumns, int gridRows, const std::int32_t* grid,
                              const FCItemLink* links) {
    if (isDefinedKey(key) || selectItemIds_.isEmpty()) return 0;
    FCPoint pointer;
    getCursorPos(&pointer);
    const NavDirection direction = tableDirection(key);
    FCLayerSelectItem* target = nullptr;
    if (direction == kNavClick) return clickAtPointer() ? 1 : 0;
    if (direction == kNavNone) return 0;
    FCLayerSelectItem* hover = input_.getHoverItem() >= 0 ? getSelectItem(input_.getHoverItem(), true) : nullptr;
    if (grid != nullptr || links != nullptr) {
        if (hover != nullptr) {
            // After Right from item 5, Left goes back to 5 even where the tables name another
            // neighbour.
            if (input_.getNavKey() != 0 && direction == oppositeOf(tableDirection(input_.getNavKey()))) {
                target = getSelectItem(input_.getNavItem(), true);
            } else if (grid != nullptr) {
                target = gridTarget(direction, gridColumns, gridRows, grid, pointer);
            } else {
                target = followLink(arrowOf(direction), input_.getHoverItem(), links);
            }
        } else {
            // With nothing hovered the tables have no starting point, so position decides; failing
            // that, right and down take the first selectable item, left and up the last.
            target = nearestInDirection(direction, pointer);
            if (target == nullptr) target = firstSelectable(direction == kNavRight || direction == kNavDown, -1);
        }
    } else {
        const bool forward = direction == kNavRight || direction == kNavDown;
        target = firstSelectable(forward, hover != nullptr ? input_.getHoverItem() : -1);
    }
    if (target == nullptr) return 0;
    // Going back the opposite way returns to the item left.
    input_.setNavigation(key, input_.getHoverItem());
    setCursorPos(itemCentre(target));
    return 1;
}
