// The message windows: the message areas a game defines, the name areas,
// the current area, and the window shown, hidden and placed.
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "message/PelorinPrintParam.h"
#include "surface/FCVSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The layers of the message window, window first.
constexpr int kAreaLayers[] = {PelorinSystem::kLayerMessageWindow, PelorinSystem::kLayerMessageText,
                               PelorinSystem::kLayerMessageName};
// The level createLayer scales the area's fade by (fade × level / 255).
constexpr int kAreaFullLevel = 256;
// Show and hide codes: with a redraw; the level as it is.
constexpr int kAreaRedraw = 1;
constexpr int kAreaKeepLevel = -1;
// The low byte of system register 14.
constexpr int kAreaIdMask = 0xFF;

}  // namespace

PelorinSystem::IntelligentNameAreaData::IntelligentNameAreaData() = default;
PelorinSystem::IntelligentNameAreaData::~IntelligentNameAreaData() = default;

PelorinMessageParam* PelorinSystem::findMessageArea(int id, bool useAlias) {
    for (const auto& area : messageAreas_) {
        if (area->id() != id) continue;
        if (useAlias && area->isAlias()) {
            const int other = area->alias().toInt();
            for (const auto& target : messageAreas_) {
                if (target->id() == other) return target.get();
            }
        }
        return area.get();
    }
    return nullptr;
}

PelorinMessageParam* PelorinSystem::prepareMessageArea(int id) {
    if (id < 0 || id >= kNoMessageArea) return nullptr;
    if (PelorinMessageParam* area = findMessageArea(id, false)) return area;
    messageAreas_.push_back(std::make_unique<PelorinMessageParam>(id));
    return messageAreas_.back().get();
}

int PelorinSystem::currentMessageAreaId() const { return sreg(kRegMessageStyle) & kAreaIdMask; }

PelorinSystem::IntelligentNameAreaData* PelorinSystem::getINAreaData(int key) {
    for (const auto& data : nameAreas_) {
        if (data->id == key) return data.get();
    }
    return nullptr;
}

PelorinSystem::IntelligentNameAreaData& PelorinSystem::prepareINAreaData(int key) {
    if (IntelligentNameAreaData* data = getINAreaData(key)) return *data;
    nameAreas_.push_back(std::make_unique<IntelligentNameAreaData>());
    nameAreas_.back()->id = key;
    return *nameAreas_.back();
}

void PelorinSystem::correctPrintParam(const PelorinPrintParam& param, int& x, int& y) {
    const PelorinMessageParam* area = currentMessageArea();
    const int windowX = area != nullptr ? area->getWindowRect().getLeft() : 0;
    const int windowY = area != nullptr ? area->getWindowRect().getTop() : 0;
    x = param.layerX >= 0 ? param.layerX : windowX;
    y = param.layerY >= 0 ? param.layerY : windowY;
}

int PelorinSystem::messageFrame(int id, int /*value*/, bool /*a*/, bool /*b*/) {
    sreg(kRegMessageStyle, (sreg(kRegMessageStyle) & ~kAreaIdMask) | (id & kAreaIdMask));
    PelorinMessageParam* area = currentMessageArea();
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (area != nullptr && printer != nullptr) areaToPrintManager(*area, *printer);
    return id;
}

void PelorinSystem::areaToPrintManager(PelorinMessageParam& area, PelorinPrintManager& printer) {
    if (area.isValidNameArea()) {
        printer.validName();
    } else {
        printer.invalidName();
    }
    printer.setProperty(area.isValidNameArea() ? area.nameFontProp() : area.fontProp(), area.fontProp());
}

void PelorinSystem::showMessageLayers(bool show) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    for (int layer : kAreaLayers) {
        if (!viewport->isLayerInUse(layer)) continue;
        if (show) {
            view()->showLayer(layer, kAreaRedraw, kAreaKeepLevel);
        } else {
            view()->hideLayer(layer, kAreaRedraw);
        }
    }
}

int PelorinSystem::enterMessage(int time, pf::ULONG flags, int fadeSlot) {
    ++messageEnterDepth_;
    if (messageEnterDepth_ > 1) return 0;
    PelorinMessageParam* area = currentMessageArea();
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (area == nullptr || printer == nullptr || view() == nullptr) return 0;
    if (area->socketWindowLayer() == 0)
        area->setNewSocketWork(area->nowSocketId(), kLayerMessageWindow, kLayerMessageText, kLayerMessageName);
    areaToPrintManager(*area, *printer);
    const int duration = correctSkipInt(time < 0 ? sreg(kSregWindowShowTime) : time, 0);
    const bool prepare = (flags & kMessagePrepare) != 0;
    const bool atOnce = !prepare && duration <= 0;
    area->createLayer(view(), *printer, area->nowSocketId(), kLayerMessageWindow, kLayerMessageText,
                      kLayerMessageName, false, atOnce, kAreaFullLevel);
    if ((flags & kMessageClearName) != 0) {
        if (FCPrintArea* name = printer->getNameAreaPtr()) name->clear(FCPrintArea::kClearRefresh);
    }
    const int level = area->fade();
    if (atOnce) return 0;
    view()->setLayerAlpha(kLayerMessageWindow, 0, kAreaRedraw);
    showMessageLayers(true);
    if (prepare) return level;
    asyncSubsystem().tmInitFade(fadeSlot, static_cast<pf::DWORD>(duration), kLayerMessageWindow, level, 0);
    asyncSubsystem().tmExecFade(fadeSlot, false);
    return 0;
}

void PelorinSystem::leaveMessage(bool /*flag*/, int time) {
    if (messageEnterDepth_ <= 0) return;
    if (--messageEnterDepth_ > 0) return;
    const int duration = correctSkipInt(time < 0 ? sreg(kSregWindowHideTime) : time, 0);
    if (duration > 0 && view() != nullptr && view()->getViewport() != nullptr &&
        view()->getViewport()->isLayerInUse(kLayerMessageWindow)) {
        asyncSubsystem().tmInitFade(kMessageFadeSlot, static_cast<pf::DWORD>(duration), kLayerMessageWindow, 0, 0);
        asyncSubsystem().tmExecFade(kMessageFadeSlot, false);
    }
    showMessageLayers(false);
}

int PelorinSystem::leaveMessageEx(int time, pf::ULONG flags, int fadeSlot, int level) {
    if ((flags & kMessageComplete) != 0) {
        if (messageEnterDepth_ > 0) --messageEnterDepth_;
        if (messageEnterDepth_ == 0) showMessageLayers(false);
        return 0;
    }
    if ((flags & kMessagePrepare) != 0) {
        if (messageEnterDepth_ <= 0) return -1;
        if (messageEnterDepth_ > 1) {
            --messageEnterDepth_;
            return -1;
        }
        const int duration = correctSkipInt(time < 0 ? sreg(kSregWindowHideTime) : time, 0);
        asyncSubsystem().tmPrepareFade(fadeSlot, static_cast<pf::DWORD>(duration), kLayerMessageWindow, 0, 0);
        return level;
    }
    leaveMessage(true, time);
    return -1;
}

void PelorinSystem::enterInvisibleWindow(pf::ULONG /*flags*/, int /*value*/) {
    if (isEnterMessage()) showMessageLayers(false);
}

// The message window moved to another area: hidden, switched and shown
// again when it is open (the block entry opens windows through it too).
void PelorinSystem::cmdSetMessageFrame2(int id, int hideTime, int showFlags, LocalHolder* holder, bool history) {
    if (!isEnterMessage()) {
        setRegEx(kRegMessageFrame, messageFrame(id, 0, false, false), holder);
        balloonPlacement_ = 0;
        return;
    }
    if (id != -1 && id == currentMessageAreaId()) return;
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    if (history && printer != nullptr) printer->enterHistory3();
    const int count = messageEnterDepth_;
    messageEnterDepth_ = 1;
    leaveMessage(true, hideTime);
    setRegEx(kRegMessageFrame, messageFrame(id, 0, false, false), holder);
    balloonPlacement_ = 0;
    enterMessage(showFlags, 0, kMessageFadeSlot);
    messageEnterDepth_ = count;
    if (history && printer != nullptr) printer->leaveHistory3();
}

void PelorinSystem::cmdSetMessageFrame(int id, int hideTime, LocalHolder* holder, bool history) {
    cmdSetMessageFrame2(id, hideTime, -1, holder, history);
}
