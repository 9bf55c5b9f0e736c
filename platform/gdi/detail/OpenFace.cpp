/*
 * Keeps one FreeType face per font file and face index in a process-wide map and hands it out as a
 * shared pointer. A lookup that finds nothing opens the file under the library lock, and the
 * release by the last owner closes it under the same lock. The map lock is taken before the
 * library lock, so code holding the latter must not call get.
 */
#include "platform/gdi/detail/OpenFace.h"

#include FT_SIZES_H

#include <map>
#include <utility>

namespace platform::font {

namespace {

// Faces kept open while no scaled font uses them.
constexpr std::size_t kIdleFaces = 8;

// The process's FreeType library. Opening and closing faces go through its
// lock; a face is then used under its own lock.
struct Library {
    std::mutex mutex;
    FT_Library library = nullptr;
};

Library& library() {
    // Never deleted, so a face closed while static objects are destroyed still finds the library
    // and its lock.
    static Library* instance = [] {
        auto* l = new Library;
        if (FT_Init_FreeType(&l->library) != 0) l->library = nullptr;
        return l;
    }();
    return *instance;
}

struct OpenFaces {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::shared_ptr<OpenFace>> byFile;
};

OpenFaces& openFaces() {
    static OpenFaces* instance = new OpenFaces;
    return *instance;
}

}  // namespace

FT_Face OpenFace::openUnshared(const std::string& path, int index) {
    Library& l = library();
    std::lock_guard lock(l.mutex);
    FT_Face face = nullptr;
    if (l.library == nullptr || path.empty() || FT_New_Face(l.library, path.c_str(), index, &face) != 0) {
        return nullptr;
    }
    // Scaled fonts divide by the units per em, so a face that gives 0 is refused.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

void OpenFace::closeUnshared(FT_Face face) {
    if (face == nullptr) return;
    Library& l = library();
    std::lock_guard lock(l.mutex);
    FT_Done_Face(face);
}

std::shared_ptr<OpenFace> OpenFace::get(const std::string& path, int index) {
    OpenFaces& all = openFaces();
    std::lock_guard lock(all.mutex);
    const auto key = std::make_pair(path, index);
    const auto known = all.byFile.find(key);
    if (known != all.byFile.end()) return known->second;
    FT_Face face = openUnshared(path, index);
    if (face == nullptr) return nullptr;
    std::shared_ptr<OpenFace> made(new OpenFace(face));
    // A count of 1 means that only the map holds the face; it cannot rise during the sweep,
    // because copies are taken from the map under this lock. Faces in use stay, so the map can
    // outgrow the limit.
    if (all.byFile.size() >= kIdleFaces) {
        // Close the faces no scaled font holds any more.
        std::erase_if(all.byFile, [](const auto& entry) { return entry.second.use_count() == 1; });
    }
    all.byFile.emplace(key, made);
    return made;
}

OpenFace::~OpenFace() { closeUnshared(face_); }

FT_Size OpenFace::newSize() {
    FT_Size size = nullptr;
    if (FT_New_Size(face_, &size) != 0) return nullptr;
    FT_Activate_Size(size);
    return size;
}

void OpenFace::doneSize(FT_Size size) {
    if (size != nullptr) FT_Done_Size(size);
}

}  // namespace platform::font
