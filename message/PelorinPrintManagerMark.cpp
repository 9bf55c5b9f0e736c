// The print manager's wait mark: a cell animation on its own layer of the
// main view, shown after the printed text (or at a fixed place) while the
// reader is waited for, animated by the scheduler's extended-animation
// slot, and its state as a text of the save data.
#include <cstdlib>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "animation/UxAnimationArea.h"
#include "animation/UxAnimationAreaData.h"
#include "animation/UxAnimationSurface.h"
#include "foundation/FCLock.h"
#include "foundation/FCPathName.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCFont.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The mark's cells: placed at the slot's origin, no colour key, no fixed
// cell.
constexpr int kMarkCellKey = -2;
constexpr int kMarkFixedCell = -1;
constexpr int kMarkLayerLevel = 16;
// Below the printed line in the horizontal directions the mark stands this
// far lower than the position.
constexpr int kMarkDropBelowLine = 4;
// The fields of the saved state after "0;".
constexpr std::size_t kMarkStateFields = 6;
enum MarkField { kMarkFixed, kMarkX, kMarkY, kMarkCount, kMarkFile, kMarkPattern };

std::string trimMarkField(const std::string& field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// The saved state's six fields; missing ones are empty.
std::vector<std::string> markStateFields(const char* text) {
    std::vector<std::string> fields(kMarkStateFields);
    const std::string state = text != nullptr ? text : "";
    const std::size_t semicolon = state.find(';');
    if (semicolon == std::string::npos) return fields;
    std::size_t start = semicolon + 1;
    for (std::size_t i = 0; i < kMarkStateFields; ++i) {
        const std::size_t comma = state.find(',', start);
        fields[i] = trimMarkField(state.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

int markNumber(const std::string& field) { return static_cast<int>(std::strtol(field.c_str(), nullptr, 10)); }

// A mark picture of save data stays below the game's folder: no drive, no
// root, no parent folder.
bool isSafeMarkFile(const std::string& file) {
    if (file.empty() || file.find("..") != std::string::npos) return false;
    if (file[0] == '\\' || file[0] == '/') return false;
    return file.size() < 2 || file[1] != ':';
}

}  // namespace

void PelorinPrintManager::clearFixedEnterPosition() {
    setBits(kFixedEnterPosition, false);
    fixedEnterX_ = 0;
    fixedEnterY_ = 0;
}

int PelorinPrintManager::printSocket() const { return owner_ != nullptr ? owner_->getPrintSocket() : -1; }

void PelorinPrintManager::createMark(int layer, int count, const char* file, const char* pattern) {
    if (layer >= 0) {
        if (markLayer_ >= 0 && markLayer_ != layer && viewport_ != nullptr) viewport_->releaseLayer(markLayer_, true);
        markLayer_ = layer;
    }
    if (markLayer_ < 0) return;
    // Copies first: the caller may hand the mark's own texts.
    const FCString markFile(file != nullptr ? file : "");
    const FCString markPattern(pattern != nullptr ? pattern : "");
    destroyMark();
    markCount_ = count;
    markFile_ = markFile;
    markPattern_ = markPattern;
    if (viewport_ == nullptr || count <= 0 || markFile.isEmpty() || !FCPathName(markFile.getText()).exists()) return;
    markArea_ = std::make_unique<UxAnimationArea>();
    markArea_->setSlot(kMarkSlot, markFile.getText(), count, false, markPattern.getText(), 0, 0, kMarkCellKey,
                       kMarkFixedCell);
    int w = 0;
    int h = 0;
    const UxAnimationAreaData* slot = markArea_->getSlot(kMarkSlot);
    UxAnimationSurface* cells = slot != nullptr ? slot->getPicture() : nullptr;
    if (cells == nullptr || !markArea_->getCellSize(kMarkSlot, w, h) || w <= 0 || h <= 0) return;
    const UxLayerSurface& picture = cells->getSurface();
    const bool alpha = picture.hasActiveAlpha();
    // Without an alpha plane the first cell's top-left colour is the
    // mark's background.
    const int key = alpha ? FCLayerSurface::kNoTransparentColour : static_cast<int>(picture.getPixel(0, 0));
    const int kind = picture.getKind() == UxLayerSurface::k32Bit ? FCLayerViewport::kLayerFullColour : 0;
    viewport_->createLayer(markLayer_, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, key, kMarkLayerLevel, -1, kind);
    if (alpha) viewport_->createLayerAlpha(markLayer_, FCLayerSurface::kNoTransparentColour, picture.alphaMode() == 2);
    FCLayerViewport* view = viewport_->getViewport();
    if (view == nullptr) return;
    FCLock hold(view->getViewportLock());
    if (UxLayerSurface* target = viewport_->getLayerSurface(markLayer_))
        cells->drawCell(*target, 0, 0, 0, true, kMarkCellKey);
}

void PelorinPrintManager::destroyMark() {
    // The animation must not step an area that is gone.
    if (enter_ && markArea_ && owner_ != nullptr)
        owner_->asyncSubsystem().tmExitExtAnimation(kMarkAnimationSlot, false);
    markArea_.reset();
    markCount_ = 0;
    markFile_.clear();
    markPattern_.clear();
}

void PelorinPrintManager::saveMark(FCString& out) const {
    std::string state = "0;";
    state += isFixedEnterPosition() ? "1" : "0";
    // Appended piece by piece: GCC 12 takes "," + std::string for an
    // overlapping copy (-Wrestrict) in optimised builds.
    state.append(",").append(std::to_string(fixedEnterX_)).append(",").append(std::to_string(fixedEnterY_));
    state.append(",").append(std::to_string(markCount_)).append(",");
    state += markFile_.getText();
    state += ",";
    state += markPattern_.getText();
    out = state.c_str();
}

void PelorinPrintManager::loadMark(const FCString& in) {
    const std::vector<std::string> fields = markStateFields(in.getText());
    if (fields[kMarkFile] == markFile_.getText()) return;
    const int count = markNumber(fields[kMarkCount]);
    if (count < 1 || count > kMaxMarkCells || !isSafeMarkFile(fields[kMarkFile])) return;
    createMark(-1, count, fields[kMarkFile].c_str(), fields[kMarkPattern].c_str());
    const int fixed = markNumber(fields[kMarkFixed]);
    if (fixed == 1) {
        setFixedEnterPosition(markNumber(fields[kMarkX]), markNumber(fields[kMarkY]));
    } else if (fixed == 0) {
        clearFixedEnterPosition();
    }
}

void PelorinPrintManager::markPlace(bool topBase, int& x, int& y) const {
    int w = 0;
    int h = 0;
    if (markArea_) markArea_->getCellSize(kMarkSlot, w, h);
    const FCPrintArea* area = getPrintAreaPtr();
    FCRect layer;
    viewport_->getLayerRect(layer, messageLayer_);
    x = layer.getLeft() + (area != nullptr ? area->getPosition().x : 0);
    y = layer.getTop() + (area != nullptr ? area->getPosition().y : 0);
    const int direction = area != nullptr ? area->direction() : FCPrintArea::kRightDown;
    if (direction == FCPrintArea::kDownLeft || direction == FCPrintArea::kLeftDown) {
        x -= w;
        if (!topBase) y += kMarkDropBelowLine;
    } else if (direction == FCPrintArea::kUpLeft) {
        y -= h;
        x -= w;
    } else if (!topBase && area != nullptr) {
        y += std::abs(area->getFont().getHeight()) - h;
    }
}

void PelorinPrintManager::enterHitwait() {
    if (enter_) return;
    enter_ = true;
    if (viewport_ == nullptr || markLayer_ < 0) return;
    const int socket = printSocket();
    const bool fixed = isFixedEnterPosition() && socket <= 0;
    const bool topBase = socket > 0 && isTopBaseHitMark();
    int x = fixedEnterX_;
    int y = fixedEnterY_;
    if (!fixed) markPlace(topBase, x, y);
    viewport_->moveLayer(markLayer_, x, y, nullptr);
    viewport_->showLayer(markLayer_, FCLayerViewport::kNoTransition, -1);
    if (owner_ == nullptr || !markArea_) return;
    UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
    if (scheduler.tmIsExecExtAnimation(kMarkAnimationSlot)) return;
    scheduler.tmInitExtAnimation(kMarkAnimationSlot, markLayer_, markArea_.get(), kMarkCellTime);
    scheduler.tmExecExtAnimation(kMarkAnimationSlot, true);
}

void PelorinPrintManager::leaveHitwait() {
    if (!enter_) return;
    if (owner_ != nullptr) {
        UxAsyncSubsystem& scheduler = owner_->asyncSubsystem();
        scheduler.tmExitExtAnimation(kMarkAnimationSlot, false);
        scheduler.hideLayer(markLayer_, -1, -1, -1, -1, -1);
    }
    enter_ = false;
}
