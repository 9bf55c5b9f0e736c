/*
 * Walks through the names in one Windows drop handle. set takes over the handle and counts its
 * files, next and previous move index_ through them, and release gives the handle back.
 */
#include "viewport/FCDropFiles.h"

FCDropFiles::~FCDropFiles() {
    release();
}

pf::BOOL FCDropFiles::set(pf::HDROP drop) {
    release();
    drop_ = drop;
    index_ = 0;
    fileCount_ = drop == nullptr ? 0 : static_cast<int>(pf::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
    point_ = pf::POINT{0, 0};
    return drop == nullptr ? pf::FALSE : pf::DragQueryPoint(drop, &point_);
}

const char* FCDropFiles::next() {
    if (drop_ == nullptr || index_ >= fileCount_) return nullptr;
    return read(index_++);
}

const char* FCDropFiles::previous() {
    if (drop_ == nullptr || index_ <= 0) return nullptr;
    // index_ sits between files: after next returned file 0 it is 1, so previous returns file 0
    // again.
    return read(--index_);
}

void FCDropFiles::release() {
    if (drop_ != nullptr) pf::DragFinish(drop_);
    drop_ = nullptr;
    fileCount_ = 0;
    index_ = 0;
    name_[0] = '\0';
}

const char* FCDropFiles::read(int index) {
    name_[0] = '\0';
    pf::DragQueryFileA(drop_, static_cast<pf::UINT>(index), name_, kNameSize);
    return name_;
}
