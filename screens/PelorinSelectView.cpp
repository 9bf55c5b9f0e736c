/*
 * Builds a select view from a layout file or a text and keeps its state between uses. Both ways
 * end in create, which has the definition read the layout and clears the previous results. The
 * rest links the view to its owning system: item sound words are translated to the system's
 * channels before they reach a widget, the sound state is copied out and handed back, and moved
 * items are reported as an action.
 */
#include "screens/PelorinSelectView.h"

#include <algorithm>
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/system/Debug.h"
#include "system/PelorinSystem.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSISound.h"

namespace {

// The channel kinds of an item sound word and the part that carries the
// sound itself.
constexpr std::uint32_t kViewSoundKindMask = 0xFFFF;
constexpr std::uint32_t kViewSoundMask = 0xFFFF0000;
// A moved item's place: its kind above, its index below this step.
constexpr std::uint32_t kPlaceKindStep = 4096;

}  // namespace

PelorinSelectView::PelorinSelectView(PelorinSystem& owner) : owner_(owner) {}

PelorinSelectView::~PelorinSelectView() {
    // clear works through definition_, so it has to run before that pointer is released below.
    clear();
    pictures_.reset();
    soundInfo_.reset();
    manager_.reset();
    definition_.reset();
}

std::unique_ptr<SystemServices::SelectView> PelorinSelectView::make(PelorinSystem& owner) {
    return std::make_unique<PelorinSelectView>(owner);
}

// The result registers, the mode and the option word keep their values here; create is what resets
// the registers.
void PelorinSelectView::clear() {
    id_ = -1;
    definition_->clear();
    state_ = 0;
    afterManager_ = 0;
    outValue_ = 0;
}

void PelorinSelectView::setResultRegisters(int code, int item, int page, int x, int y) {
    results_ = {code, item, page, x, y};
}

void PelorinSelectView::create(int id, const UxZpw& layout) {
    id_ = id;
    state_ = 0;
    outValue_ = 0;
    // The callers pass a local layout that is gone when they return, so the definition has to take
    // what it needs during this call.
    definition_->create(layout);
    // Registers set before create are lost, so setResultRegisters belongs after it.
    results_ = {-1, -1, -1, -1, -1};
}

bool PelorinSelectView::loadLayout(int id, const char* file) {
    // Layouts are read under the game's folder only.
    if (!PelorinSystem::isRelativeScriptFile(file) || !FCFileUty::isFile(file)) return false;
    UxZpw layout;
    layout.load(file);
    layout.flags &= ~UxZpw::kSaveFlag;
    create(id, layout);
    return true;
}

void PelorinSelectView::createFromText(int id, const FCString& text) {
    UxZpw layout;
    layout.parse(text, false);
    create(id, layout);
}

FCLayerViewport* PelorinSelectView::mainViewport() const {
    return owner_.view() != nullptr ? owner_.view()->getViewport() : nullptr;
}

void PelorinSelectView::initSaveSelectItems() { owner_.initSaveSelectItems(*this, saveMode_); }

int PelorinSelectView::itemSoundWord(std::int32_t word) const {
    const auto w = static_cast<std::uint32_t>(word);
    // Any kind but 0 to 2 is effect channel 0.
    const int channel = owner_.getRawEffectChannel(static_cast<int>(w & kViewSoundKindMask));
    // The volume half is kept and the channel half replaced: if the system answers 5 for kind 2,
    // 0x01000002 becomes 0x01000005. The mask keeps a negative channel from spilling into the
    // volume bits.
    return static_cast<int>((w & kViewSoundMask) | static_cast<std::uint32_t>(channel & 0xFFFF));
}

void PelorinSelectView::setItemSounds(const PelorinSelectItemProp& item, FCLSISound& target) {
    for (const auto& [event, sound] : item.sounds) {
        const char* file = sound.file.isEmpty() ? nullptr : sound.file.getText();
        target.setSound(event, static_cast<pf::LONG>(itemSoundWord(sound.word)), file, owner_.scenarioPtr());
    }
}

void PelorinSelectView::setItemSounds(const PelorinSelectItemProp& item, SystemServices::SelectItem& target) {
    for (const auto& [event, sound] : item.sounds) {
        const char* file = sound.file.isEmpty() ? nullptr : sound.file.getText();
        target.setSound(event, itemSoundWord(sound.word), file, owner_.scenarioPtr());
    }
}

void PelorinSelectView::saveSound() { owner_.copySoundInfo(*soundInfo_); }

// Hands back what soundInfo_ holds, so saveSound has to come first.
void PelorinSelectView::restoreSound() { owner_.renew_sound(*soundInfo_, false); }

bool PelorinSelectView::isInBacklogWindow(int id, int count) const {
    const BacklogSettings& backlog = definition_->backlog;
    // With 8 buttons defined from id 100 and a count of 5, ids 100 to 104 pass. A count of 0 or
    // less lets none through.
    const int rows = std::min(backlog.selectCount, count);
    return id >= backlog.selectFirstId && id < backlog.selectFirstId + rows;
}

int PelorinSelectView::packPlace(int kind, int index) {
    // Kind 2, index 5 gives 2 * 4096 + 5 = 8197. Kinds 0 to 15 fit in the 16 bits; 16 wraps to 0.
    // An index of 4096 also wraps to 0, and -1 becomes 4095.
    const auto packed = static_cast<std::uint32_t>(kind) * kPlaceKindStep +
                        (static_cast<std::uint32_t>(index) & (kPlaceKindStep - 1));
    return static_cast<int>(packed & 0xFFFFu);
}

int PelorinSelectView::reportMove(LocalHolder* holder, int flags, int mode, int sourceKind, int sourceIndex,
                                  int destKind, int destIndex) {
    const std::string line = "mode:" + std::to_string(mode) + " skind:" + std::to_string(sourceKind) +
                             " sindex:" + std::to_string(sourceIndex) + " dkind:" + std::to_string(destKind) +
                             " dindex:" + std::to_string(destIndex) + "\n";
    pf::OutputDebugStringA(line.c_str());
    return owner_.action(kMoveAction, static_cast<pf::ULONG>(flags), mode, 1, packPlace(sourceKind, sourceIndex),
                         packPlace(destKind, destIndex), "", &outValue_, this, holder);
}
