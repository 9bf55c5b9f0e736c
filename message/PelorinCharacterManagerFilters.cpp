// PelorinCharacterManager: the talkers, the colour filters over the
// characters' colour tables, and the talk mark.
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinCharacterManager.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kPaletteEntries = 256;
// The talk mark moves to a new talker over this time.
constexpr pf::DWORD kTalkMarkMoveTime = 100;
// The talk mark stands on the top centre of the talker's layer less its
// body correction, y kept on the window.
constexpr pf::ULONG kTalkMarkPoint = 0x2110;

}  // namespace

// Stores whatever id it is given, -1 and ids below kFirstTalker included, where setPrevTalker
// would refuse them. The returned id can be handed back later to put the former talker in place
// again.
int PelorinCharacterManager::swapPrevTalker(int id) {
    const int old = prevTalker_;
    prevTalker_ = id;
    return old;
}

// An id below 4 leaves the previous talker as it was, so passing -1 here does not clear it;
// clearPrevTalker does.
void PelorinCharacterManager::setPrevTalker(int id) {
    if (isValidTalker(id)) prevTalker_ = id;
}

// An added -1 works as a wildcard: with bit 0 of flags set it covers every id, otherwise only
// characters that have entered. With just -1 added and flags 0, id 7 is an exception only while it
// is entered.
bool PelorinCharacterManager::isExceptionTalker(int id, pf::ULONG flags) const {
    if (addedTalkers_.count(id) != 0) return true;
    if (addedTalkers_.count(-1) == 0) return false;
    return (flags & 1) != 0 || isEnter(id);
}

// Only stores the values. Pictures already on their layers keep their colours until filterLayer
// runs for them, for instance through setTalkerCF.
void PelorinCharacterManager::setColorFilter(pf::ULONG colour, int level) {
    filterColour_ = colour;
    filterLevel_ = level;
}

void PelorinCharacterManager::setTalkColorFilter(pf::ULONG colour, int level) {
    talkFilterColour_ = colour;
    talkFilterLevel_ = level;
}

// Returns true only when a colour table was written, which is what filterLayer repaints on.
// kFilterAlways carries on with both filters off, so that the plain table is written and reported
// too.
bool PelorinCharacterManager::setColorFilter(UxLayerSurface* surface, int mode) {
    if (surface == nullptr) return false;
    const bool colourOn = filterLevel_ > 0;
    const bool talkOn = talkFilterLevel_ > 0 && (mode & kFilterNoTalk) == 0;
    UxLayerVSurface8* picture = surface->surface8();
    // Restoring comes before the table is read, so the fades below start from the restored colours
    // and do not pile up on an earlier fade.
    if ((mode & kFilterRestore) != 0 && picture != nullptr) picture->restorePalette(nullptr);
    if ((mode & kFilterAlways) == 0 && !colourOn && !talkOn) return false;
    if (picture == nullptr) return false;
    pf::RGBQUAD palette[kPaletteEntries] = {};
    if (picture->getPalette(palette) <= 0) return false;
    // Saved before the fades; after them, a later restore would bring back filtered colours.
    if ((mode & kFilterSave) != 0) picture->savePalette(nullptr);
    // The general filter fades the result of the talk filter, so with both on the order of these
    // two lines changes the final colours.
    if (talkOn) FCVSurface::fadePaletteToColor(palette, palette, talkFilterColour_, talkFilterLevel_);
    if (colourOn) FCVSurface::fadePaletteToColor(palette, palette, filterColour_, filterLevel_);
    picture->setPalette(palette, 0, kPaletteEntries);
    return true;
}

void PelorinCharacterManager::filterLayer(int layer, int mode) {
    if (viewport_ == nullptr) return;
    FCLayerViewport* view = viewport_->getViewport();
    UxLayerSurface* surface = viewport_->getLayerSurface(layer);
    if (view == nullptr || surface == nullptr) return;
    FCLock hold(view->getViewportLock());
    if (!setColorFilter(surface, mode)) return;
    FCRect area;
    if (viewport_->getLayerRect(area, layer)) viewport_->invalidate(area, false);
}

// The low eight bits of flags are the mode for setColorFilter, the bits above steer this method:
// 0x283 refreshes all showing characters with mode 0x83. An id of -1 stands for the previous
// talker and forces that full refresh.
void PelorinCharacterManager::setTalkerCF(int id, pf::ULONG flags) {
    if (id == -1) {
        id = prevTalker_;
        flags |= kTalkerRefreshAll;
    } else if (!isValidTalker(id)) {
        return;
    }
    if (getEnterCharactersNumber() == 0) return;
    if ((flags & kTalkerOnlyWithFilter) != 0 && !isValidTalkColorFilter()) return;
    const int mode = static_cast<int>(flags & 0xFF);
    if ((flags & kTalkerRefreshAll) != 0) {
        for (int i = 0; i < enterCount_; ++i) {
            const EnterSlot& s = slots_[i];
            if (!s.isShowing()) continue;
            // The talker and the added talkers are spared the talk colour only; the general filter
            // still reaches them.
            filterLayer(s.current, s.cid == id || isExceptionTalker(s.cid, 0) ? (mode | kFilterNoTalk) : mode);
        }
        return;
    }
    // prevTalker_ is read here but not updated, and must still name the old talker: if the new id
    // were stored first, this check would return before any layer changed.
    if (isValidId(id) && id == prevTalker_) return;
    filterLayer(getLayer(id), mode | kFilterNoTalk);
    for (int i = 0; i < enterCount_; ++i) {
        const EnterSlot& s = slots_[i];
        // The new talker is left out because its layer was done above; a second pass without
        // kFilterRestore would fade it twice.
        if (s.isShowing() && s.cid != id && isExceptionTalker(s.cid, 0)) filterLayer(s.current, mode | kFilterNoTalk);
    }
    if (prevTalker_ >= 0) filterLayer(getLayer(prevTalker_), mode);
}

// With both filters off it returns false and leaves text untouched. Otherwise the fields are
// version, colour, level, talk colour and talk level: colour 255 at level 50 without a talk filter
// gives "1,255,50,0,0".
bool PelorinCharacterManager::saveColorFilter(FCString& text) const {
    if (filterLevel_ < 1 && talkFilterLevel_ < 1) return false;
    text.clear();
    text.appendFormat("1,%lu,%d,%lu,%d", static_cast<unsigned long>(filterColour_), filterLevel_,
                      static_cast<unsigned long>(talkFilterColour_), talkFilterLevel_);
    return true;
}

// Null or empty text keeps the filters now set. Version 0 text is read for its first three fields
// only and clears the talk filter, so "0,255,50" sets just the general one.
void PelorinCharacterManager::loadColorFilter(const char* text) {
    if (text == nullptr || *text == '\0') return;
    FCString source(text);
    FCString fields[5];
    source.split(fields, 5, ",", false, true);
    const int version = fields[0].toInt();
    setColorFilter(fields[1].toULong(), fields[2].toInt());
    if (version <= 0) {
        clearTalkColorFilter();
    } else {
        setTalkColorFilter(fields[3].toULong(), fields[4].toInt());
    }
}

// ---- The talk mark ----

void PelorinCharacterManager::initTalkMark() {
    talkMarkOffsetX_ = 0;
    talkMarkOffsetY_ = 0;
    // A negative layer makes isValidTalkMark false, so ctrlTalkMark and execTalkMark do nothing
    // until setTalkMark gives a real layer.
    talkMarkLayer_ = kNoTalkMark;
    talkMarkX_ = PelorinAdvCharacter::kNoValue;
    talkMarkY_ = PelorinAdvCharacter::kNoValue;
    talkMarkAlpha_ = kTalkMarkAlpha;
    talkMarkFile_.clear();
}

// Stores the placement for the next execTalkMark and touches no layer. A mark on screen has to be
// hidden before its layer number is replaced or cleared, since ctrlTalkMark knows only the current
// one.
void PelorinCharacterManager::setTalkMark(int layer, int x, int y, int offsetX, int offsetY) {
    talkMarkLayer_ = layer;
    talkMarkX_ = x;
    talkMarkY_ = y;
    talkMarkOffsetX_ = offsetX;
    talkMarkOffsetY_ = offsetY;
}

// The file name matters only when execTalkMark finds the layer without a surface; a mark already
// loaded keeps its picture.
void PelorinCharacterManager::setTalkFname(const char* file, int alpha) {
    talkMarkFile_ = file;
    talkMarkAlpha_ = alpha;
}

// Shows or hides a mark that is already loaded, without loading or moving it. A mark already in
// the wanted state is left alone.
void PelorinCharacterManager::ctrlTalkMark(bool show) {
    if (!isValidTalkMark() || scheduler_ == nullptr || viewport_ == nullptr) return;
    FCLayerSurface* mark = viewport_->getLayer(talkMarkLayer_);
    if (mark == nullptr || viewport_->getLayerSurface(talkMarkLayer_) == nullptr) return;
    if (show && !mark->isVisible()) viewport_->showLayer(talkMarkLayer_, 0, talkMarkAlpha_);
    if (!show && mark->isVisible()) viewport_->hideLayer(talkMarkLayer_, 0);
}

void PelorinCharacterManager::execTalkMark(int id) {
    if (!isValidTalkMark() || scheduler_ == nullptr || viewport_ == nullptr) return;
    FCLayerViewport* view = viewport_->getViewport();
    PelorinAdvCharacter* c = isValidTalker(id) ? cid2EnterCharacter(id) : nullptr;
    const bool inUse = viewport_->getLayerSurface(talkMarkLayer_) != nullptr;
    FCLayerSurface* mark = viewport_->getLayer(talkMarkLayer_);
    int x = 0;
    int y = 0;
    // An id below kFirstTalker, a character that has not entered or one without a position has
    // nothing to carry the mark, so a visible mark is hidden.
    if (c == nullptr || !c->getPos(x, y, kTalkMarkPoint)) {
        if (inUse && mark != nullptr && mark->isVisible()) viewport_->hideLayer(talkMarkLayer_, 0);
        return;
    }
    x += talkMarkOffsetX_;
    y += talkMarkOffsetY_;
    // A fixed coordinate replaces the computed one, offset included: 400 with offset 10 gives 410,
    // but a talkMarkX_ of 50 gives 50. Each axis is decided separately.
    if (talkMarkX_ != PelorinAdvCharacter::kNoValue) x = talkMarkX_;
    if (talkMarkY_ != PelorinAdvCharacter::kNoValue) y = talkMarkY_;
    y = PelorinAdvCharacter::clampToWindow(y, view != nullptr ? view->getHeight() : 0);
    if (!inUse) {
        viewport_->loadLayer(talkMarkLayer_, talkMarkFile_.getText(), x, y, -2, 0, -1, 0, 0, 0);
    }
    // A visible mark glides to the new talker. A hidden one is placed first and then shown, so it
    // does not slide in from its last place.
    if (mark != nullptr && mark->isVisible()) {
        scheduler_->tmMove(kTalkMarkMoveTime, talkMarkLayer_, x, y, 0);
    } else {
        viewport_->moveLayer(talkMarkLayer_, x, y, nullptr);
        viewport_->showLayer(talkMarkLayer_, 0, talkMarkAlpha_);
    }
}
