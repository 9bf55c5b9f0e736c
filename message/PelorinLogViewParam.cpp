/*
 * Holds the settings of a backlog screen and builds that screen's layers and clickable line items
 * from them. The setters only store values, so they have to run before createLayers,
 * createSelectItem and attachSelectItem, which read them. createSelectItem fills a list owned by
 * the caller, and attachSelectItem then ties those items to the background layer. Both take their
 * line count from the list area and the line height.
 */
#include "message/PelorinLogViewParam.h"

#include <algorithm>

#include "adv/AdvServices.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "host/scobjLayerViewport.h"
#include "message/MessageServices.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Layer creation for the backlog: the background without a transparent
// colour, the text layer transparent at palette index 0, both opaque, at
// their own priority, hidden until the screen shows them.
constexpr int kLogBgNoKey = -2;
constexpr int kLogTextKey = 0;
constexpr int kLogLayerOpaque = 16;
constexpr int kLogOwnPriority = -1;
// The line item's state: plain, or marked (first and last line, a voice
// repeated from the line above).
constexpr int kLogItemPlain = 0;
constexpr int kLogItemMarked = 1;
// The attach flag of a line without a voice: the item starts disabled.
constexpr int kLogItemNoVoice = FCLayerSelectItem::kAttachDisabled;
// The state flag bits a new line item gives up.
constexpr std::uint32_t kLogItemLowFlags = 0xF;

}  // namespace

PelorinLogViewParam::PelorinLogViewParam() = default;

void PelorinLogViewParam::create(const char* bgName, int x, int y, int lidBg, int lidStr, int lineHeight) {
    bgName_ = FCString(bgName != nullptr ? bgName : "");
    x_ = x;
    y_ = y;
    lidBg_ = lidBg;
    lidStr_ = lidStr;
    lineHeight_ = lineHeight;
}

// Turns a size into edges: (20, 30, 400, 300) stores right 420 and bottom 330, from which
// heightItemArea gives 300 again.
void PelorinLogViewParam::setItemArea(int x, int y, int w, int h) { itemArea_.set(x, y, x + w, y + h); }

void PelorinLogViewParam::setSelectItem(const char* picture, int stepX, int stepY) {
    selectItemName_ = FCString(picture != nullptr ? picture : "");
    itemStepX_ = stepX;
    itemStepY_ = stepY;
}

void PelorinLogViewParam::setFont(const FontProperty& name, const FontProperty& message) {
    fpName_ = name;
    fpMessage_ = message;
}

// The log colour is the same field that setSimpleLogColor sets without edge, so the later of the
// two calls wins.
void PelorinLogViewParam::setSpecialColor(pf::ULONG log, pf::ULONG button, pf::ULONG direction, pf::ULONG player) {
    colLog_ = log;
    colButton_ = button;
    colDirection_ = direction;
    colPlayer_ = player;
}

void PelorinLogViewParam::setSimpleLogColor(pf::ULONG colour, bool edge) {
    (edge ? colLogEdge_ : colLog_) = colour;
}

// Counts whole lines only: a height of 310 with line height 20 gives 15, and the remaining 10 hold
// no line. The test also prevents a division by zero.
int PelorinLogViewParam::numberOfLine() const { return lineHeight_ > 0 ? heightItemArea() / lineHeight_ : 0; }

// Line height 20 with font size 14 gives 3. Size 24 would give -2, which becomes 0 so that text
// never starts above its line.
int PelorinLogViewParam::correctH() const {
    const int offset = (lineHeight_ - fpMessage_.size) / 2;
    return offset > 0 ? offset : 0;
}

// An empty name means not built yet. The result is not rebuilt when create changes the background,
// so create belongs before the first call; the same holds for isAnime.
const FCString& PelorinLogViewParam::bgAnimeName() {
    if (animationName_.isEmpty()) {
        FCPathName name(bgName_);
        name.setExtension(".dlt");
        animationName_ = FCString(name.getPath());
    }
    return animationName_;
}

// The third state, unknown, separates "not asked" from "absent", so a missing file is not looked
// up again either.
bool PelorinLogViewParam::isAnime() {
    if (animationState_ == kAnimeUnknown) {
        animationState_ = FCFileUty::isFile(bgAnimeName().getText()) ? kAnimePresent : kAnimeAbsent;
    }
    return animationState_ == kAnimePresent;
}

void PelorinLogViewParam::createLayers(scobjLayerViewport* viewport, int x, int y) {
    if (viewport == nullptr) return;
    // The replacement happens before either layer is made, so the text layer follows the same
    // position as the background. A position passed in is used for this call and not stored.
    if (x == AdvServices::kNoValue) x = x_;
    if (y == AdvServices::kNoValue) y = y_;
    viewport->loadLayer(lidBg_, bgName_.getText(), x, y, kLogBgNoKey, kLogLayerOpaque, kLogOwnPriority, 0, 0, 0);
    const int width = itemArea_.getWidth();
    // The extra height leaves room for lines shifted down by correctH: an area of 300 with an
    // offset of 3 makes a layer 303 high.
    const int height = heightItemArea() + correctH();
    viewport->createLayer(lidStr_, width, height, 0, 0, width, height, x + itemArea_.getLeft(), y + itemArea_.getTop(),
                          width, height, 0, 0, kLogTextKey, kLogLayerOpaque, kLogOwnPriority, 0);
}

void PelorinLogViewParam::destroyLayers(scobjLayerViewport* viewport) {
    if (viewport == nullptr) return;
    viewport->releaseLayer(lidBg_, false);
    viewport->releaseLayer(lidStr_, false);
}

void PelorinLogViewParam::createSelectItem(SelectItems& items) const {
    // Cleared first, so that an early return leaves an empty list and not the items of an earlier
    // page.
    items.clear();
    const int lines = numberOfLine();
    if (lines <= 0 || !FCFileUty::isFile(selectItemName_.getText())) return;
    FCVSurface picture;
    try {
        picture.loadFile(selectItemName_.getText(), nullptr, 0);
    } catch (const Diagnostic&) {
        // A picture that cannot be read gives no line items.
        return;
    }
    for (int i = 0; i < lines; ++i) {
        std::unique_ptr<FCLayerSelectItem> item = MessageServices::makeConditionPanel(picture);
        if (item == nullptr) {
            // Items already made are dropped as well, so the caller gets one item per line or
            // none.
            items.clear();
            return;
        }
        item->setFlags(item->getFlags() & ~kLogItemLowFlags);
        items.push_back(std::move(item));
    }
}

void PelorinLogViewParam::attachSelectItem(scobjLayerViewport* viewport, SelectItems& items,
                                           const int* voiceIds) const {
    FCLayerViewport* view = viewport != nullptr ? viewport->getViewport() : nullptr;
    if (view == nullptr || voiceIds == nullptr) return;
    // The list may be empty or shorter than the page when createSelectItem gave up or the settings
    // changed since. voiceIds must hold at least this many values.
    const int lines = std::min(numberOfLine(), static_cast<int>(items.size()));
    for (int i = 0; i < lines; ++i) {
        const bool marked = i == 0 || i == lines - 1 || voiceIds[i] == voiceIds[i - 1];
        items[i]->setState(marked ? kLogItemMarked : kLogItemPlain, false);
        view->setSelectItem(lidBg_, kLineItemBase + i, items[i].get(), itemArea_.getLeft() + i * itemStepX_,
                            itemArea_.getTop() + i * itemStepY_, voiceIds[i] < 0 ? kLogItemNoVoice : 0);
    }
}
