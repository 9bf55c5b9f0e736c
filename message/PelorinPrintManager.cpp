#include "message/PelorinPrintManager.h"

#include <array>
#include <cstddef>

#include "adv/UxAdvSystem.h"
#include "animation/UxAnimationArea.h"
#include "host/FCScenario.h"
#include "host/scobjPrintArea.h"
#include "surface/FCVSurface.h"
#include "surface/PixelMix.h"
#include "viewport/FCPrintArea.h"

// The line-head set of a game that names none: the punctuation, closing
// brackets, small kana and long marks, then 60 user-defined characters
// (F040 onwards) of the game's own font.
constexpr char g_kinsokuMarks[] =
    "\x81\x42\x81\x41\x81\x76\x81\x78\x81\x7A\x81\x45\x81\x6A\x5D\x81\x70\x81\x7C\x81\x5C\x81\x5B\x81"
    "\x64\x81\x63\x81\x49\x81\x48\x81\x60\x81\x40\x82\xE5\x82\xC1\x82\xE1\x82\xE3\x82\xA5\x83\x46\x83"
    "\x83\x83\x85\x83\x87\x83\x62\x5E\x3B\x3A\x29\x81\xF4\x2D\x5F\x82\x9F\x82\xA1\x82\xA3\x82\xA5\x82"
    "\xA7\x82\xEC\x83\x40\x83\x42\x83\x44\x83\x48\x83\x95";
constexpr char g_kinsokuUserCharacters[] =
    "\xF0\x40\xF0\x41\xF0\x42\xF0\x43\xF0\x44\xF0\x45\xF0\x48\xF0\x49\xF0\x50\xF0\x51\xF0\x52\xF0\x56"
    "\xF0\x57\xF0\x5C\xF0\x5D\xF0\x5E\xF0\x5F\xF0\x60\xF0\x61\xF0\x62\xF0\x63\xF0\x64\xF0\x65\xF0\x67"
    "\xF0\x6D\xF0\x4B\xF0\x55\xF0\x59\xF0\x4A\xF0\x54\xF0\x6E\xF0\x6F\xF0\x72\xF0\x4F\xF0\x70\xF0\x4E"
    "\xF0\x46\xF0\x4D\xF0\x66\xF0\x5B\xF0\x74\xF0\x84\xF0\x85\xF0\x86\xF0\x87\xF0\x88\xF0\x97\xF0\x9C"
    "\xF0\x9D\xF0\x9E\xF0\x9F\xF0\xA0\xF0\xA1\xF0\xA2\xF0\xA3\xF0\xA4\xF0\xA5\xF0\xA6\xF0\xA7\xF0\xA8";

namespace {

// Two texts as one, at compile time.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> joinKinsokuTexts(const char (&first)[A], const char (&second)[B]) {
    std::array<char, A + B - 1> joined{};
    for (std::size_t i = 0; i + 1 < A; ++i) joined[i] = first[i];
    for (std::size_t i = 0; i < B; ++i) joined[A - 1 + i] = second[i];
    return joined;
}
constexpr auto kDefaultKinsokuText = joinKinsokuTexts(g_kinsokuMarks, g_kinsokuUserCharacters);

}  // namespace

const char* const g_pDefaultKinsoku = kDefaultKinsokuText.data();

namespace {

// The start of a new area: its rectangle and print position.
constexpr int kNewAreaSize = 100;
// The ruby area's line pitch at creation: the ruby font's and this much.
constexpr int kCreatedRubiPitch = 2;
// The character set of the ruby font when a game names its own ruby face:
// Shift JIS, which every face a game names for its Japanese readings has.
constexpr int kDefaultRubiNameCharset = 128;
// The pitch and family of that font: variable pitch.
constexpr int kDefaultRubiNamePitch = 2;

}  // namespace

PelorinPrintManager::PelorinPrintManager() = default;

pf::ULONG PelorinPrintManager::exchangeRedBlue(pf::ULONG colour) {
    return surface::swapRedBlue(static_cast<pf::DWORD>(colour));
}

PelorinPrintManager::~PelorinPrintManager() {
    destroy();
    clearNameBgExpand();
    clearBackupNameBgExpand();
    destroyName();
}

PelorinPrintManager* PelorinPrintManager::of(UxAdvSystem& system) {
    return dynamic_cast<PelorinPrintManager*>(system.printManager());
}

FCPrintArea* PelorinPrintManager::getPrintAreaPtr() const {
    return messageArea_ ? messageArea_->getArea() : nullptr;
}

FCPrintArea* PelorinPrintManager::getRubiAreaPtr() const { return rubiArea_ ? rubiArea_->getArea() : nullptr; }

FCPrintArea* PelorinPrintManager::getNameAreaPtr() const { return nameArea_ ? nameArea_->getArea() : nullptr; }

bool PelorinPrintManager::hasNameArea() const { return validName_ && nameLayer_ >= 0 && getNameAreaPtr() != nullptr; }

void PelorinPrintManager::setFixedEnterPosition(int x, int y) {
    fixedEnterX_ = x;
    fixedEnterY_ = y;
    setBits(kFixedEnterPosition, true);
}

bool PelorinPrintManager::isNewPrinting() const {
    const FCPrintArea* area = getPrintAreaPtr();
    return (flags_ & kNewPrinting) != 0 && area != nullptr && area->isLayerSurface8();
}

// ---- Life cycle ----

void PelorinPrintManager::create(const RPM_CREATE_& params) {
    if (params.messageFont != nullptr) prop_ = *params.messageFont;
    // The mark's animation must not outlive the mark it steps.
    leaveHitwait();
    destroy();
    owner_ = params.owner;
    viewport_ = owner_ != nullptr ? owner_->view() : nullptr;
    resManager_ = owner_ != nullptr ? &owner_->resourceManager() : nullptr;
    // The old ring gives its blocks back before the pool is made anew; one
    // block more than the ring has slots (a count of 0 or less makes one).
    historyData().create(params.historyCount, false);
    if (params.saveBlockSize > 0)
        MessageContainer::createSaveBuffer(historyData().capacity() + 1, params.saveBlockSize);
    charWait_ = 0;
    createMark(params.markId, params.markCount, params.markFile, params.markPattern);
    if (owner_ != nullptr) {
        owner_->scenarioPtr()->create(kHitName, kHitKind, reinterpret_cast<std::intptr_t>(params.hitwaitCallback), 0,
                                      0, 0, 0, 0, 0);
    }
    messageArea_ = makeArea(kMessageAreaName);
    if (FCPrintArea* area = getPrintAreaPtr()) applyFont(*area, prop_, 0);
    enableKinsoku(nullptr, false);
    makeRubiFont(true);
    rubiArea_ = makeArea(kRubiAreaName);
    applyRubiArea(kCreatedRubiPitch);
}

void PelorinPrintManager::createName(const FontProperty& font) {
    destroyName();
    nameProp_ = font;
    nameArea_ = makeArea(kNameAreaName);
    if (FCPrintArea* area = getNameAreaPtr()) applyFont(*area, nameProp_, 0);
}

void PelorinPrintManager::releaseArea(std::unique_ptr<scobjPrintArea>& area) {
    if (area) area->release();
    area.reset();
}

void PelorinPrintManager::destroy() {
    releaseArea(messageArea_);
    releaseArea(rubiArea_);
    mark_.dropArea();
}

void PelorinPrintManager::destroyName() { releaseArea(nameArea_); }

void PelorinPrintManager::applyFont(FCPrintArea& area, const FontProperty& font, int slot) {
    area.setLayoutFlags(font.flags);
    area.setFont(font.size, font.weight, 0, font.pitchAndFamily, font.charset, font.face.getText());
    if (font.linePitch > 0) area.setLinePitch(font.linePitch);
    area.setTextColor(slot, exchangeRedBlue(font.textColour));
    area.setOutlineColor(slot, exchangeRedBlue(font.outlineColour));
}

std::unique_ptr<scobjPrintArea> PelorinPrintManager::makeArea(const char* name) {
    auto made = std::make_unique<scobjPrintArea>(name, 1);
    FCPrintArea* area = made->getArea();
    if (area == nullptr) return made;
    area->setArea(FCRect(0, 0, kNewAreaSize, kNewAreaSize));
    area->setPosition(FCPoint(0, 0));
    area->setBackgroundIndex(0);
    made->linkTo(kHitName);
    area->setGlyphMode(true);
    return made;
}

void PelorinPrintManager::makeRubiFont(bool resetFace) {
    rubiProp_ = prop_;
    rubiProp_.set(rubiSize_, resetFace, static_cast<int>(rubiColor_), static_cast<int>(rubiOutlineColor_));
}

void PelorinPrintManager::applyRubiArea(int extraPitch) {
    FCPrintArea* area = getRubiAreaPtr();
    if (area == nullptr) return;
    area->setColorIndex(kRubiSlot);
    area->setLayoutFlags(rubiProp_.flags);
    if (defaultRubiName_.isEmpty()) {
        area->setFont(rubiProp_.size, rubiProp_.weight, 0, rubiProp_.pitchAndFamily, rubiProp_.charset,
                      rubiProp_.face.getText());
    } else {
        area->setFont(rubiProp_.size, pf::FW_NORMAL, 0, kDefaultRubiNamePitch, kDefaultRubiNameCharset,
                      defaultRubiName_.getText());
    }
    if (rubiProp_.linePitch + extraPitch > 0) area->setLinePitch(rubiProp_.linePitch + extraPitch);
    area->setTextColor(kRubiSlot, exchangeRedBlue(rubiProp_.textColour));
    area->setOutlineColor(kRubiSlot, exchangeRedBlue(rubiProp_.outlineColour));
    area->updateImageLimit();
}
