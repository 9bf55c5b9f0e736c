// One face of an opened font file, shared by the scaled fonts of all its
// sizes and styles: each of them draws through an FT_Size of its own, so a
// new size neither opens the file again nor makes FreeType work out the
// face's own tables (the auto-hinter's among them) anew.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>

namespace platform::font {

class OpenFace {
public:
    // The shared face of a file's face index; null when it cannot be opened
    // or is not scalable. Recently used faces stay open while no scaled font
    // holds them.
    static std::shared_ptr<OpenFace> get(const std::string& path, int index);
    // Opens a face of its own, shared with nothing (an extra face used
    // beside a font, such as the end-user-character font).
    static FT_Face openUnshared(const std::string& path, int index);
    static void closeUnshared(FT_Face face);

    ~OpenFace();
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;

    FT_Face face() const { return face_; }
    // Guards every use of the face: its active size, its glyph slot.
    std::mutex& mutex() { return mutex_; }

    // A new size object of the face, active until another is activated;
    // the caller holds the mutex. Null when FreeType cannot make one.
    FT_Size newSize();
    // Takes a size from newSize away; the caller holds the mutex.
    void doneSize(FT_Size size);

private:
    explicit OpenFace(FT_Face face) : face_(face) {}

    FT_Face face_;
    std::mutex mutex_;
};

}  // namespace platform::font
