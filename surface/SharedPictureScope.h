// SharedPictureScope: the pictures that one piece of work asks for more
// than once, read once. A scope is opened on a thread with the names of
// those files. While it is open, a load by one of these names into an empty
// layer picture handle there (UxLayerSurface::load) that an earlier load in
// the scope already read, with the same name, kind, flags and key, takes a
// copy of that picture instead of reading the file again; the picture a
// load of such a name reads into an empty handle is kept for the loads
// after it. Every other load reads its file as always. A screen opens one
// while it builds its layers and items, so that the items that show the
// same strip read it once.
//
// The pictures live as long as the scope; a name is taken as it is
// written. Scopes nest: an inner one hides the outer until it closes. A
// scope belongs to the thread that opened it and is closed there.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/kernel/Types.h"

class UxLayerSurface;

class SharedPictureScope {
public:
    // Opened on the calling thread, sharing the pictures of these files.
    explicit SharedPictureScope(std::set<std::string> names);
    // Closed; the outer scope, if any, is the open one again.
    ~SharedPictureScope();

    SharedPictureScope(const SharedPictureScope&) = delete;
    SharedPictureScope& operator=(const SharedPictureScope&) = delete;

    // The open scope of the calling thread, or null.
    static SharedPictureScope* current();

    // The picture kept for a load with these arguments, or null.
    const UxLayerSurface* find(const char* fileName, int kind, int flags, pf::LONG key) const;
    // A copy of the picture kept for a load with these arguments, when the
    // scope shares the file's pictures.
    void keep(const char* fileName, int kind, int flags, pf::LONG key, const UxLayerSurface& picture);
    std::size_t size() const { return pictures_.size(); }

private:
    using LoadKey = std::tuple<std::string, int, int, pf::LONG>;

    std::set<std::string> names_;
    std::map<LoadKey, std::unique_ptr<UxLayerSurface>> pictures_;
    SharedPictureScope* outer_;
};
