// A backlog view's parts: its page size, its scroll bar, its voice
// buttons and its input lock, all from the layout's "backlog." keys.
#include <algorithm>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

// The line height of a message area without a font of its own.
constexpr int kBacklogDefaultLineHeight = 20;
// The viewport's layer slots.
constexpr int kBacklogLayerCount = 224;
// The voice buttons: two looks (0 a voice to replay, 1 none), no colour
// key, the flag nibble cleared; a line without a voice is attached
// disabled.
constexpr int kBacklogButtonStates = 2;
constexpr int kBacklogButtonKey = -2;
constexpr std::uint32_t kBacklogButtonLowFlags = 0xF;
// A line's character value: the top line of an entry carries this bit.
constexpr int kBacklogTopLine = 0x10000000;
constexpr int kParamNotGiven = -12345;

bool startsVoicedEntry(int character) { return character >= 0 && (character & kBacklogTopLine) != 0; }

}  // namespace

int PelorinSelectView::backlogPageSize() const {
    const PelorinSelectViewProp& d = *definition_;
    const BacklogSettings& b = d.backlog;
    if (d.type == BacklogSettings::kTypeBlocks) return static_cast<int>(b.blocks.size());
    if (d.type != BacklogSettings::kTypeSelect) return 0;
    const int lineHeight = b.paFont != nullptr ? b.paFont->linePitch : kBacklogDefaultLineHeight;
    if (lineHeight <= 0) return 0;
    FCLayerViewport* viewport = mainViewport();
    const int layer = lidToLayer(b.paLid);
    if (viewport == nullptr || layer < 0 || layer >= kBacklogLayerCount) return 0;
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return 0;
    return std::max(viewport->getLayer(layer)->getSurface().height() / lineHeight, 0);
}

bool PelorinSelectView::attachBacklogSlider(FCLSIVScrollBar& bar, int value, int position) {
    const BacklogSettings& b = definition_->backlog;
    const auto& e = b.sliderExtra;
    if (e[1] > 0) bar.setLayout(e[0], e[1], e[2], e[3], e[4], e[5]);
    const int high = std::max(value, 0);
    const int start = position == kParamNotGiven ? high : position;
    const FCRect& r = b.sliderRect;
    if (!bar.create(r.getWidth(), r.getHeight(), start, 0, high, b.sliderPoint1.x, b.sliderPoint1.y,
                    b.sliderPoint2.x, b.sliderPoint2.y, b.sliderImage1.getText(), b.sliderValues1[0],
                    b.sliderValues1[1], b.sliderValues1[2]))
        return false;
    FCLayerViewport* viewport = mainViewport();
    const int layer = lidToLayer(b.sliderLayer);
    if (viewport == nullptr || layer < 0 || layer >= kBacklogLayerCount) return false;
    // The track first: attached without one, the bar's first show clears
    // its whole rectangle, and on a layer of a picture what the track does
    // not cover would stay cleared (black).
    bar.background(b.sliderImage2.getText(), b.sliderValue2);
    viewport->setSelectItem(layer, b.sliderId, &bar, r.getLeft(), r.getTop(), 0);
    return true;
}

bool PelorinSelectView::isBacklogSlider(int layer, int item) const {
    const BacklogSettings& b = definition_->backlog;
    return layer == lidToLayer(b.sliderLayer) && item == b.sliderId;
}

void PelorinSelectView::attachBacklogVoiceButtons(int count, std::vector<std::unique_ptr<FCLSIConditionPanel>>& panels,
                                                  const int* characters, const int* voices) {
    const BacklogSettings& b = definition_->backlog;
    const int n = std::min({count, b.selectCount, static_cast<int>(b.selectEntries.size())});
    FCLayerViewport* viewport = mainViewport();
    const int layer = lidToLayer(b.selectLayer);
    panels.clear();
    if (n <= 0 || viewport == nullptr || layer < 0 || layer >= kBacklogLayerCount) return;
    backlogFirstVoiceId_ = b.selectEntries[0].id;
    for (int i = 0; i < n; ++i) {
        const BacklogSelectEntry& entry = b.selectEntries[static_cast<std::size_t>(i)];
        // A button whose picture is missing is left out.
        if (!FCFileUty::isFile(entry.imageFile.getText())) {
            panels.push_back(nullptr);
            continue;
        }
        auto panel = std::make_unique<FCLSIConditionPanel>();
        panel->loadImage(entry.imageFile.getText(), kBacklogButtonStates, kBacklogButtonKey);
        panel->setFlags(panel->getFlags() & ~kBacklogButtonLowFlags);
        const bool voiced = startsVoicedEntry(characters[i]);
        panel->setState(voiced && voices[i] >= 0 ? 0 : 1, false);
        viewport->setSelectItem(layer, entry.id, panel.get(), entry.x, entry.y,
                                voices[i] < 0 ? FCLayerSelectItem::kAttachDisabled : 0);
        panels.push_back(std::move(panel));
    }
}

int PelorinSelectView::backlogVoiceButtonIndex(int /*layer*/, int item, int rows) const {
    const int n = std::min(definition_->backlog.selectCount, rows);
    return item >= backlogFirstVoiceId_ && item <= backlogFirstVoiceId_ + n - 1 ? item - backlogFirstVoiceId_ : -1;
}

void PelorinSelectView::updateBacklogVoiceButtons(int count, std::vector<std::unique_ptr<FCLSIConditionPanel>>& panels,
                                                  const int* characters, const int* voices) {
    FCLayerViewport* viewport = mainViewport();
    const int n = std::min(count, static_cast<int>(panels.size()));
    for (int i = 0; i < n; ++i) {
        FCLSIConditionPanel* panel = panels[static_cast<std::size_t>(i)].get();
        if (panel == nullptr) continue;
        const int state = startsVoicedEntry(characters[i]) && voices[i] >= 0 ? 0 : 1;
        if (panel->getState() != state) panel->setState(state, true);
        if (viewport == nullptr || panel->getLayer() == nullptr) continue;
        const int layer = panel->getLayer()->getIndex();
        const bool wanted = voices[i] >= 0;
        if (wanted && !panel->isEnabled()) viewport->enableSelectItem(layer, panel->getIndex());
        if (!wanted && panel->isEnabled()) viewport->disableSelectItem(layer, panel->getIndex());
    }
}

void PelorinSelectView::lockBacklogInput() {
    const BacklogSettings& b = definition_->backlog;
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr || backlogLockFrom_ >= 0) return;
    // A screen of blocks reads no voice-button layer of its own: its items
    // sit on the select layer, which the lock must leave open too.
    const int select = b.selectLayer != BacklogSettings::kUnset ? b.selectLayer : b.layerSelect;
    int from = lidToLayer(b.sliderLayer);
    int to = lidToLayer(select);
    if (from < 0) from = to;
    if (to < 0) to = from;
    if (from < 0) return;
    if (from > to) std::swap(from, to);
    backlogLockFrom_ = from;
    backlogLockTo_ = to;
    if (from == to)
        viewport->disableInputExcept(from);
    else
        viewport->disableInputOutside(from, to);
}

void PelorinSelectView::unlockBacklogInput() {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr || backlogLockFrom_ < 0) return;
    if (backlogLockFrom_ == backlogLockTo_)
        viewport->enableInputExcept(backlogLockFrom_, false);
    else
        viewport->enableInputOutside(backlogLockFrom_, backlogLockTo_, false);
    backlogLockFrom_ = backlogLockTo_ = -1;
}
