#include "viewport/FCFont.h"

#include <cstdlib>
#include <cstring>

FCFont::FCFont() { clearLogFont(); }

FCFont::~FCFont() { deleteFont(); }

pf::HFONT FCFont::create() {
    deleteFont();
    font_ = pf::CreateFontIndirectA(&logFont_);
    return font_;
}

void FCFont::clearLogFont() { std::memset(&logFont_, 0, sizeof logFont_); }

void FCFont::deleteFont() {
    if (font_ != nullptr) {
        pf::DeleteObject(font_);
        font_ = nullptr;
    }
}

void FCFont::setHeight(int size) { logFont_.lfHeight = -std::abs(size); }

void FCFont::setFaceName(const char* name) {
    if (name == nullptr) return;
    const std::size_t length = std::strlen(name);
    if (length >= static_cast<std::size_t>(pf::LF_FACESIZE)) return;
    std::memcpy(logFont_.lfFaceName, name, length + 1);
}
