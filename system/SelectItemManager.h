// SelectItemManager: the owner of the select items a running scenario
// creates. The executor keeps 8 for a whole run and hands them to every
// command handler, and every select view keeps its own. A manager owns a
// list of containers (SystemServices::SelectItem, each holding one widget
// and its kind) and a state word; removing a container deletes it with its
// widget, which leaves its layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/FCXList.h"
#include "system/SystemServices.h"

class SelectItemManager {
public:
    using Container = SystemServices::SelectItem;

    // The managers an executor's run keeps.
    static constexpr int kRunManagers = 8;
    // The select ids a layer gives its items.
    static constexpr int kLastItemIndex = 255;
    // The state word of a new or cleared manager.
    static constexpr std::uint32_t kStartState = 0x87;

    SelectItemManager() = default;
    // clear, then the list.
    ~SelectItemManager();
    SelectItemManager(const SelectItemManager&) = delete;
    SelectItemManager& operator=(const SelectItemManager&) = delete;

    // Every container deleted; the state word back to kStartState.
    void clear();
    // The manager takes the container over, as its last one.
    void append(std::unique_ptr<Container> container);
    // Deletes every container whose widget lies on the layer (-1 or less
    // matches none) with a select id in max(from, 0) .. to (to outside
    // 0..255: 255).
    void removeItems(int layer, int from, int to);
    // The first container, in list order, whose widget has the select id;
    // null when none has.
    Container* findContainer(int id) const;
    // Each container in list order.
    void forEach(const std::function<void(Container&)>& visit) const;

    int getCount() const { return list_.getCount(); }
    std::uint32_t getState() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }

private:
    FCXList<Container> list_;
    std::uint32_t state_ = kStartState;
};
