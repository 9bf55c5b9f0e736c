// The print manager's wait mark.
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
#include "message/PrintWaitMark.h"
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
// These index the fields in the order save writes them, so the enum, save and kMarkStateFields
// have to change together.
enum MarkField { kMarkFixed, kMarkX, kMarkY, kMarkCount, kMarkFile, kMarkPattern };

// Strips blanks and tabs from both ends; a field of nothing else becomes empty, because
// find_first_not_of then finds no start.
std::string trimMarkField(const std::string& field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// The saved state's six fields; missing ones are empty.
std::vector<std::string> markStateFields(const char* text) {
    // Sized to six up front, so that load can index with any MarkField however short the text is.
    std::vector<std::string> fields(kMarkStateFields);
    const std::string state = text != nullptr ? text : "";
    const std::size_t semicolon = state.find(';');
    if (semicolon == std::string::npos) return fields;
    std::size_t start = semicolon + 1;
    // "0;1,20,30,8,mark.bmp," gives "1", "20", "30", "8", "mark.bmp" and an empty pattern. What
    // stands before the semicolon is skipped unread, and text after a sixth comma is dropped.
    for (std::size_t i = 0; i < kMarkStateFields; ++i) {
        const std::size_t comma = state.find(',', start);
        fields[i] = trimMarkField(state.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// strtol yields 0 for an empty or non-numeric field: a missing count then fails load's lower
// limit, while a missing fixed flag reads as "not fixed".
int markNumber(const std::string& field) { return static_cast<int>(std::strtol(field.c_str(), nullptr, 10)); }

// A mark picture of save data stays below the game's folder: no drive, no
// root, no parent folder.
bool isSafeMarkFile(const std::string& file) {
    // Two dots are refused anywhere, so a plain name such as "a..b" fails as well.
    if (file.empty() || file.find("..") != std::string::npos) return false;
    if (file[0] == '\\' || file[0] == '/') return false;
    return file.size() < 2 || file[1] != ':';
}

}  // namespace

PrintWaitMark::PrintWaitMark(const PrintManagerContext& context) : context_(context) {}

// Defaulted here and not in the header, where UxAnimationArea is only declared and the unique_ptr
// could not delete it.
PrintWaitMark::~PrintWaitMark() = default;

void PrintWaitMark::dropArea() { area_.reset(); }

void PrintWaitMark::create(int layer, int count, const char* file, const char* pattern) {
    scobjLayerViewport* viewport = context_.manager.view();
    if (layer >= 0) {
        // Moving the mark to another layer gives the old one back first. A negative layer, as load
        // passes, keeps the current one.
        if (layer_ >= 0 && layer_ != layer && viewport != nullptr) viewport->releaseLayer(layer_, true);
        layer_ = layer;
    }
    // With no layer from this call or an earlier one, the current count and texts stay as they
    // were.
    if (layer_ < 0) return;
    // Copies first: the caller may hand the mark's own texts.
    const FCString markFile(file != nullptr ? file : "");
    const FCString markPattern(pattern != nullptr ? pattern : "");
    // Has to come before the assignments below, since destroy also clears the count and both
    // texts.
    destroy();
    count_ = count;
    file_ = markFile;
    pattern_ = markPattern;
    // The settings are already stored here, so save and the getters report them even when there is
    // no viewport or the picture file does not exist.
    if (viewport == nullptr || count <= 0 || markFile.isEmpty() || !FCPathName(markFile.getText()).exists()) return;
    area_ = std::make_unique<UxAnimationArea>();
    area_->setSlot(kSlot, markFile.getText(), count, false, markPattern.getText(), 0, 0, kMarkCellKey,
                       kMarkFixedCell);
    int w = 0;
    int h = 0;
    const UxAnimationAreaData* slot = area_->getSlot(kSlot);
    UxAnimationSurface* cells = slot != nullptr ? slot->getPicture() : nullptr;
    if (cells == nullptr || !area_->getCellSize(kSlot, w, h) || w <= 0 || h <= 0) return;
    const UxLayerSurface& picture = cells->getSurface();
    const bool alpha = picture.hasActiveAlpha();
    // Without an alpha plane the first cell's top-left colour is the
    // mark's background.
    const int key = alpha ? FCLayerSurface::kNoTransparentColour : static_cast<int>(picture.getPixel(0, 0));
    const int kind = picture.getKind() == UxLayerSurface::k32Bit ? FCLayerViewport::kLayerFullColour : 0;
    // The layer is exactly one cell in size and starts at 0, 0; enterHitwait moves it to its
    // place.
    viewport->createLayer(layer_, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, key, kMarkLayerLevel, -1, kind);
    if (alpha) viewport->createLayerAlpha(layer_, FCLayerSurface::kNoTransparentColour, picture.alphaMode() == 2);
    FCLayerViewport* view = viewport->getViewport();
    if (view == nullptr) return;
    // Held from the lookup of the layer's surface until the first cell is drawn into it.
    FCLock hold(view->getViewportLock());
    if (UxLayerSurface* target = viewport->getLayerSurface(layer_))
        cells->drawCell(*target, 0, 0, 0, true, kMarkCellKey);
}

void PrintWaitMark::destroy() {
    // The animation must not step an area that is gone.
    UxAdvSystem* owner = context_.manager.owner();
    if (enter_ && area_ && owner != nullptr)
        owner->asyncSubsystem().tmExitExtAnimation(kAnimationSlot, false);
    // layer_ and enter_ are kept: a later create can reuse the layer, and a leaveHitwait still to
    // come hides it.
    area_.reset();
    count_ = 0;
    file_.clear();
    pattern_.clear();
}

// A mark fixed at 20, 30 with eight cells of mark.bmp and no pattern is written as
// "0;1,20,30,8,mark.bmp,". The layer number is not part of the text; load keeps the layer the mark
// has.
void PrintWaitMark::save(FCString& out) const {
    const PelorinPrintManager& manager = context_.manager;
    std::string state = "0;";
    state += manager.isFixedEnterPosition() ? "1" : "0";
    // Appended piece by piece: GCC 12 takes "," + std::string for an
    // overlapping copy (-Wrestrict) in optimised builds.
    state.append(",").append(std::to_string(manager.fixedEnterX()));
    state.append(",").append(std::to_string(manager.fixedEnterY()));
    state.append(",").append(std::to_string(count_)).append(",");
    state += file_.getText();
    state += ",";
    state += pattern_.getText();
    out = state.c_str();
}

void PrintWaitMark::load(const FCString& in) {
    const std::vector<std::string> fields = markStateFields(in.getText());
    if (fields[kMarkFile] == file_.getText()) return;
    const int count = markNumber(fields[kMarkCount]);
    // Checked before create, so a refused text leaves the present mark and the fixed position
    // untouched.
    if (count < 1 || count > kMaxCells || !isSafeMarkFile(fields[kMarkFile])) return;
    create(-1, count, fields[kMarkFile].c_str(), fields[kMarkPattern].c_str());
    const int fixed = markNumber(fields[kMarkFixed]);
    // Numbers other than 0 and 1 leave the manager's fixed position as it is.
    if (fixed == 1) {
        context_.manager.setFixedEnterPosition(markNumber(fields[kMarkX]), markNumber(fields[kMarkY]));
    } else if (fixed == 0) {
        context_.manager.clearFixedEnterPosition();
    }
}

// Starts from the message layer's corner plus the print position, then shifts by the cell size
// according to the direction. The manager's view must not be null; enterHitwait checks that before
// calling. Without a print area the offset is 0 and the direction counts as kRightDown.
void PrintWaitMark::place(bool topBase, int& x, int& y) const {
    int w = 0;
    int h = 0;
    if (area_) area_->getCellSize(kSlot, w, h);
    const PelorinPrintManager& manager = context_.manager;
    const FCPrintArea* area = manager.getPrintAreaPtr();
    FCRect layer;
    manager.view()->getLayerRect(layer, manager.messageLayer());
    x = layer.getLeft() + (area != nullptr ? area->getPosition().x : 0);
    y = layer.getTop() + (area != nullptr ? area->getPosition().y : 0);
    const int direction = area != nullptr ? area->direction() : FCPrintArea::kRightDown;
    if (direction == FCPrintArea::kDownLeft || direction == FCPrintArea::kLeftDown) {
        // The mark's right edge lands on the position: x 300 with a cell 16 wide becomes 284.
        x -= w;
        if (!topBase) y += kMarkDropBelowLine;
    } else if (direction == FCPrintArea::kUpLeft) {
        // Here the bottom right corner lands on the position, whatever topBase says.
        y -= h;
        x -= w;
    } else if (!topBase && area != nullptr) {
        // Lines up the mark's bottom with the font's: height 24 and a cell of 16 move it down by
        // 8, a cell of 32 up by 8. The height can be negative, hence the abs. With topBase the
        // mark's top stays at the position.
        y += std::abs(area->getFont().getHeight()) - h;
    }
}

void PrintWaitMark::enterHitwait() {
    // Enters do not nest: a second one does nothing, and a single leaveHitwait ends the wait.
    if (enter_) return;
    enter_ = true;
    const PelorinPrintManager& manager = context_.manager;
    scobjLayerViewport* viewport = manager.view();
    if (viewport == nullptr || layer_ < 0) return;
    const int socket = manager.printSocket();
    // The fixed place counts only without a socket and topBase only with one, so the two never
    // hold together.
    const bool fixed = manager.isFixedEnterPosition() && socket <= 0;
    const bool topBase = socket > 0 && manager.isTopBaseHitMark();
    int x = manager.fixedEnterX();
    int y = manager.fixedEnterY();
    if (!fixed) place(topBase, x, y);
    // Moved while still hidden, so that it does not appear at its previous place first.
    viewport->moveLayer(layer_, x, y, nullptr);
    viewport->showLayer(layer_, FCLayerViewport::kNoTransition, -1);
    UxAdvSystem* owner = manager.owner();
    if (owner == nullptr || !area_) return;
    UxAsyncSubsystem& scheduler = owner->asyncSubsystem();
    if (scheduler.tmIsExecExtAnimation(kAnimationSlot)) return;
    // The scheduler gets a bare pointer to the area, which stays owned here; that is why destroy
    // ends the slot before it resets area_.
    scheduler.tmInitExtAnimation(kAnimationSlot, layer_, area_.get(), kCellTime);
    scheduler.tmExecExtAnimation(kAnimationSlot, true);
}

void PrintWaitMark::leaveHitwait() {
    if (!enter_) return;
    // Left also when a quit cuts the hide short.
    enter_ = false;
    if (UxAdvSystem* owner = context_.manager.owner()) {
        UxAsyncSubsystem& scheduler = owner->asyncSubsystem();
        // The cell animation ends before the hide starts.
        scheduler.tmExitExtAnimation(kAnimationSlot, false);
        scheduler.hideLayer(layer_, -1, -1, -1, -1, -1);
    }
}
