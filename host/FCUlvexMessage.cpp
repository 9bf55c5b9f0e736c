/*
 * Maps an index to a member's address; negative numbers give null like too-large ones.
 */
#include "host/FCUlvexMessage.h"

void* FCUlvexMessage::getMember(int n) {
    switch (n) {
    case 0:
        return &result_;
    case 1:
        return &menuId_;
    case 2:
        return &owner_;
    case 3:
        return &x_;
    case 4:
        return &y_;
    default:
        return nullptr;
    }
}
