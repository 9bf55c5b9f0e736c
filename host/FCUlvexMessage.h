// FCUlvexMessage: a popup-menu request to the engine manager's UI thread:
// where the chosen command goes, the menu, its owner and the screen point
// (-1, -1: the pointer). It lives on the requester's stack while the UI
// thread reads it.
#pragma once

#include "platform/kernel/Types.h"

class FCUlvexMessage {
public:
    FCUlvexMessage() = default;
    FCUlvexMessage(int* result, int menuId, pf::HWND owner, int x, int y)
        : result_(result), menuId_(menuId), owner_(owner), x_(x), y_(y) {}
    virtual ~FCUlvexMessage() = default;

    // The address of the n-th member counting from the result pointer as
    // 0 (result, menu id, owner, x, y); null past the last.
    void* getMember(int n);

    int* getResult() const { return result_; }
    int getMenuId() const { return menuId_; }
    pf::HWND getOwner() const { return owner_; }
    int getX() const { return x_; }
    int getY() const { return y_; }

private:
    int* result_ = nullptr;
    int menuId_ = 0;
    pf::HWND owner_ = nullptr;
    int x_ = 0;
    int y_ = 0;
};
