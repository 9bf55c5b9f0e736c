// UxAdvSystemCamera (UxAdvSystem::Camera) and UxAdvSystemRangeParam
// (UxAdvSystem::RangeParam): a camera of the adventure screen, its position
// and its parallax ranges. A range maps a span of layer ids (-1 the
// background, which the system moves as its clip instead of a layer) to a
// ratio per axis in 1/1024 units: at camera position c a layer of the range
// is shifted by c × ratio, opposite to the camera (1024 scrolls fully, 0
// keeps it fixed, -1024 moves it with the camera).
//
// The record's text form, which the system's camera text holds for save
// data: "1," then cx, cy, flags, time, recoilTime, recoilParam, recoilStep,
// recoilDivisor, workX, workY, bound, rx, ry and the range count, each
// followed by ",", then per range ratio, lidMin, lidMax, viewRatio and
// ratioY, each followed by "."; a camera without ranges writes nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/FCRange.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Types.h"

class FCString;

class UxAdvSystemRangeParam : public FCRange<int> {
public:
    // Ratios and view ratios: 1024 is 100 %.
    static constexpr int kFullRatio = 1024;

    // Layers 0 to 0, every ratio 1024.
    UxAdvSystemRangeParam() = default;
    UxAdvSystemRangeParam(int lidMin, int lidMax, int ratio, int viewRatio, int ratioY)
        : FCRange<int>(lidMin, lidMax), ratio(ratio), viewRatio(viewRatio), ratioY(ratioY) {}

    bool equals(int lidMin, int lidMax) const { return getMin() == lidMin && getMax() == lidMax; }
    // Equal spans: what the range list finds by.
    bool operator==(const UxAdvSystemRangeParam& other) const { return equals(other.getMin(), other.getMax()); }
    void setLids(int lidMin, int lidMax) { set(lidMin, lidMax); }
    int lidMin() const { return getMin(); }
    int lidMax() const { return getMax(); }
    bool isRatio() const { return ratio != 0; }

    int ratio = kFullRatio;
    int viewRatio = kFullRatio;
    int ratioY = kFullRatio;
};

class UxAdvSystemCamera {
public:
    using RangeParam = UxAdvSystemRangeParam;

    // State bits: the running move's recoil, its layer moves (move slot 3)
    // and its background clip; the message link with its view clip; a move
    // entered and not yet left.
    static constexpr pf::ULONG kRecoil = 0x01;
    static constexpr pf::ULONG kLayerMoves = 0x02;
    static constexpr pf::ULONG kBackgroundMove = 0x04;
    static constexpr pf::ULONG kLinkViewClip = 0x20;
    static constexpr pf::ULONG kMessageLink = 0x40;
    static constexpr pf::ULONG kEntering = 0x80;
    // The background's layer id in a range; the id that no range holds.
    static constexpr int kBackgroundLid = -1;
    static constexpr int kNoLid = -2;

    UxAdvSystemCamera() = default;
    UxAdvSystemCamera(const UxAdvSystemCamera& other) { *this = other; }
    // A deep copy: position, ranges (new copies) and the eight parameters
    // from time to bound; flags, rx, ry and the running move's start,
    // duration and kind become 0.
    UxAdvSystemCamera& operator=(const UxAdvSystemCamera& other);

    // The reset state: no ranges, flags 0, position (0, 0); the parameters
    // stay.
    void reset();
    // The range of exactly that span takes the values, or a new one is
    // appended; ratioY -12345 takes ratio.
    void setRange(int ratio, int lidMin, int lidMax, int viewRatio, int ratioY);
    void removeRange(int lidMin, int lidMax);
    void setRecoil(int step, pf::ULONG param, pf::ULONG maxTime, int divisor);
    // Bit 0x40 set, 0x20 set or cleared.
    void setMessageLink(bool withViewClip);
    // cx, cy := x, y (plus rx, ry with the flag).
    void setPos(int x, int y, bool withRecoil);

    // The first range in list order that holds the layer; null for none
    // (and for -2).
    const RangeParam* findRange(int lid) const;
    bool hasRanges() const { return !ranges.isEmpty(); }
    int rangeCount() const { return ranges.getCount(); }
    // The shift of layer lid for a camera at (x, y); false, (0, 0), when no
    // range holds it.
    bool getLayerShift(int lid, int x, int y, int& dx, int& dy) const;
    // The inverse: the camera offset that shifts layer lid by (dx, dy), and
    // the range's view ratio (1024 when none holds it: false, (0, 0)).
    bool getCameraShift(int lid, int dx, int dy, int& x, int& y, int& viewRatio) const;

    // The developer tools' description, appended.
    void dump(FCString& out) const;
    // The text form appended (nothing without ranges).
    void save(FCString& out) const;
    // Reset first; then the text's 16 ","-fields, or nothing more when it
    // has another number of fields. A recoil flag without a divisor of 1 or
    // more is dropped, as a move would not have armed it.
    void load(std::string_view text);

    // The cameras' texts: every piece between delimiters, empty ones
    // included; a piece's number in the strings' forms (decimal, "0x",
    // "0b"), 0 for an empty one.
    static std::vector<std::string_view> splitText(std::string_view text, char delimiter);
    static int textInt(std::string_view piece);

    int cx = 0;
    int cy = 0;
    // Owning.
    FCXList<RangeParam> ranges;
    pf::ULONG time = 0;
    pf::ULONG recoilTime = 0;
    pf::ULONG recoilParam = 0;
    int recoilStep = 0;
    int recoilDivisor = 0;
    int workX = 0;
    int workY = 0;
    int bound = 0;
    pf::ULONG flags = 0;
    int rx = 0;
    int ry = 0;
    // The running move: not saved.
    pf::ULONG startTime = 0;
    pf::ULONG duration = 0;
    int kind = 0;

private:
    RangeParam* findSpan(int lidMin, int lidMax) const;
};
