// SelectItemManager: the owner of the select items a running scenario
// creates. The executor keeps 8 for a whole run and hands them to every
// command handler; so far a manager owns nothing (the select items come
// with their commands).
#pragma once

class SelectItemManager {
public:
    // The managers an executor's run keeps.
    static constexpr int kRunManagers = 8;

    SelectItemManager() = default;
    SelectItemManager(const SelectItemManager&) = delete;
    SelectItemManager& operator=(const SelectItemManager&) = delete;
};
