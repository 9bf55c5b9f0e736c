#include "screens/PelorinSIContainer.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "surface/UxLayerSurface.h"

namespace {

// The looks side by side (or, for a slider, above one another) in an
// item's picture, by its kind: panel, toggle, check box, slider.
constexpr int kLookPanel = 3;
constexpr int kLookToggle = 6;
constexpr int kLookCheck = 4;
constexpr int kLookSlider = 4;

}  // namespace

void PelorinSIContainer::create(int kind, const char* file, int dx, int dy, int action) {
    kind_ = kind;
    file_ = file != nullptr ? file : "";
    dx_ = dx;
    dy_ = dy;
    action_ = action;
    trimName_ = "";
}

void PelorinSIContainer::setAction(int action, int p1, int p2, int p3, int p4) {
    action_ = action;
    params_[0] = p1;
    params_[1] = p2;
    params_[2] = p3;
    params_[3] = p4;
}

void PelorinSIContainer::addList(int value) {
    if (!list_) list_.emplace();
    list_->push_back(value);
}

bool PelorinSIContainer::isValidFile() const {
    return isValid() && !file_.isEmpty() && FCFileUty::isFile(file_.getText());
}

bool PelorinSIContainer::getRect(FCRect& out) const {
    if (!isValidFile()) return false;
    UxLayerSurface picture;
    try {
        if (!picture.load(0, file_.getText(), 0, 0, nullptr)) return false;
    } catch (const Diagnostic&) {
        // A picture that does not decode has no rectangle.
        return false;
    }
    int w = picture.width();
    int h = picture.height();
    if (kind_ == 1) w /= kLookPanel;
    if (kind_ == 2) w /= kLookToggle;
    if (kind_ == 3) w /= kLookCheck;
    if (kind_ == 4) h /= kLookSlider;
    out = FCRect(dx_, dy_, dx_ + w, dy_ + h);
    out.normalize();
    return true;
}
