// PrintGroupWindows: the print manager's window placement and group
// windows. In group mode the message window leaves a copy of itself (a
// group layer, 32 bits) at its old place before it moves; the copies fall
// behind newer ones and go after a number of messages. An entry of the
// in-use list holds the layer in its low 16 bits and the print socket it
// was made for in its high 16 bits. Scenario thread.
#pragma once

#include <array>
#include <vector>

#include "foundation/FCNList.h"
#include "foundation/UxPairInt.h"
#include "message/PrintManagerContext.h"
#include "platform/kernel/Types.h"

class PelorinMessageParam;
class UxAdvSystem;
class scobjLayerViewport;

class PrintGroupWindows {
public:
    // No base layer.
    static constexpr int kNoBaseLayer = -2;
    // The fade slot of the copies and the window's fades.
    static constexpr int kFadeSlot = 5;

    explicit PrintGroupWindows(const PrintManagerContext& context) : context_(context) {}

    PrintGroupWindows(const PrintGroupWindows&) = delete;
    PrintGroupWindows& operator=(const PrintGroupWindows&) = delete;

    // The manager's group members answer from here (see
    // PelorinPrintManager.h for what each does).
    void enableGroupLayer(int count, int firstLayer, int bgBaseLayer);
    void disableGroupLayer();
    bool isGroup() const { return count_ > 0; }
    bool isUseBgBase() const { return baseLayer_ != kNoBaseLayer; }
    const FCNQue<int>& getViewGroupLayers() const { return inUse_; }
    const FCNQue<int>& getUnusedGroupLayers() const { return unused_; }
    void setGroupLayers(FCNList<UxPairInt>& out);
    void setPrepareFadeGroupLayers(int slot, pf::ULONG time);
    void setShowHideGroupLayers(bool show);
    // Placing the window, then clearing the copies and the window.
    void prePrint(int x, int y, bool stayIfVisible, PelorinMessageParam* param);
    void clearShadow(int count, pf::ULONG time);
    void clearShadow();
    // The clearing fade's group part (with group, the base layer's level
    // kept and the base faded out too; the copies always), into the fade
    // slot that the clear prepared.
    void prepareClearFade(int fadeSlot, pf::ULONG time, bool group);
    // After a clear with group: every copy gone, and the window parked
    // right of the screen until it is placed again, the base at its kept
    // level.
    void parkWindow();

private:
    // The manager's owner, view and layers.
    UxAdvSystem* owner() const;
    scobjLayerViewport* viewport() const;
    int messageLayer() const;
    int nameLayer() const;
    // prePrint's steps: every copy a step older, those to go listed; the
    // listed copies removed to the free list; the window's copy left in the
    // free layer and the window placed; the base, message and (with
    // withName) name pictures laid into the copy; the window rebuilt for
    // param's socket.
    std::vector<int> ageGroupLayers(int x, int y, const PelorinMessageParam* param);
    void removeGroupLayers(const std::vector<int>& entries);
    void leaveGroupCopy(int copy, int socket, int x, int y, PelorinMessageParam* param);
    void copyWindowPicture(int copy, bool withName);
    void rebuildForSocket(PelorinMessageParam* param, bool fromZero);
    bool windowLayerInUse(int layer) const;
    // The window's layers in use (the base or else the message layer
    // first) as (layer, x, y) when the window goes to (x, y); moved there
    // at once, or slid there in groupCount 1.
    std::vector<std::array<int, 3>> windowTargets(int x, int y) const;
    void placeWindow(const std::vector<std::array<int, 3>>& targets);
    void slideWindow(int x, int y);
    // The group layers in use, oldest first, and the list made again.
    std::vector<int> groupEntries() const;
    void setGroupEntries(const std::vector<int>& entries);

    PrintManagerContext context_;
    int count_ = 0;
    int firstLayer_ = 0;
    int baseLayer_ = kNoBaseLayer;
    // The base layer's level before a clearing fade took it to 0.
    int baseLevel_ = 16;
    FCNQue<int> unused_;
    FCNQue<int> inUse_;
};
