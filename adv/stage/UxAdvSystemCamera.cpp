/*
 * Converts between camera positions and layer shifts through a list of layer ranges, and writes
 * and reads the camera as text. setRange and removeRange address a range by its exact span, while
 * the shift methods take the first range that contains the layer, so list order decides between
 * overlapping ranges. The shift methods work on positions passed in and change nothing; setPos
 * stores the position. Recoil values and state bits are held here and saved, but no move is run by
 * this code.
 */
#include "adv/stage/UxAdvSystemCamera.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FCString.h"

namespace {

// -12345 as a y ratio: the x ratio.
constexpr int kCameraSameRatio = -12345;
// The text form's version (1: the ranges carry ratioY) and field count.
constexpr int kCameraTextVersion = 1;
constexpr std::size_t kCameraTextFields = 16;
constexpr std::size_t kCameraValueFields = 15;

// The developer tools' headings and state lines, in code page 932.
// "座標" (position).
constexpr char kDumpPosition[] = "\x8D\xC0\x95\x57\n";
// "移動量" (amount of movement).
constexpr char kDumpRanges[] = "\x88\xDA\x93\xAE\x97\xCA\n";
// "状態 0x" (state).
constexpr char kDumpState[] = "\x8F\xF3\x91\xD4 0x";
// "  リコイル適用" (recoil applied).
constexpr char kDumpRecoilApplied[] = "  \x83\x8A\x83\x52\x83\x43\x83\x8B\x93\x4B\x97\x70\n";
// "  enter中だ" (entering).
constexpr char kDumpEntering[] = "  enter\x92\x86\x82\xBE\n";
// "  メッセージリンクが有効" (message link enabled).
constexpr char kDumpMessageLink[] =
    "  \x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x83\x8A\x83\x93\x83\x4E\x82\xAA\x97\x4C\x8C\xF8\n";
// "  メッセージリンク中ビュークリップが有効" (view clip enabled during the
// message link).
constexpr char kDumpLinkViewClip[] =
    "  \x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x83\x8A\x83\x93\x83\x4E\x92\x86"
    "\x83\x72\x83\x85\x81\x5B\x83\x4E\x83\x8A\x83\x62\x83\x76\x82\xAA\x97\x4C\x8C\xF8\n";
// "リコイル" (recoil), "ワーク" (work), "非セーブ情報" (not saved).
constexpr char kDumpRecoil[] = "\x83\x8A\x83\x52\x83\x43\x83\x8B\n";
constexpr char kDumpWork[] = "\x83\x8F\x81\x5B\x83\x4E\n";
constexpr char kDumpNotSaved[] = "\x94\xF1\x83\x5A\x81\x5B\x83\x75\x8F\xEE\x95\xF1\n";
// The state bits from this one up mean a move is entered.
constexpr pf::ULONG kDumpEnteringBits = 0xFFFFFF80;

int cameraInt(std::string_view piece) { return UxAdvSystemCamera::textInt(piece); }
pf::ULONG cameraUnsigned(std::string_view piece) { return FCString(std::string(piece).c_str()).toULong(); }

// One axis of a layer shift: the camera coordinate scaled by the ratio,
// opposite to the camera, shifted arithmetically (-3 × 512 gives -2).
int layerShift(int c, int ratio) {
    if (ratio == UxAdvSystemRangeParam::kFullRatio) return -c;
    if (ratio == -UxAdvSystemRangeParam::kFullRatio) return c;
    if (ratio == 0) return 0;
    return static_cast<int>((-(static_cast<std::int64_t>(c) * ratio)) >> 10);
}

// One axis of the inverse, the division truncating toward zero.
int cameraShift(int d, int ratio) {
    if (ratio == UxAdvSystemRangeParam::kFullRatio) return -d;
    if (ratio == -UxAdvSystemRangeParam::kFullRatio) return d;
    // A fixed layer has no inverse, so 0 is returned before the division below could divide by
    // zero.
    if (ratio == 0) return 0;
    return static_cast<int>(static_cast<std::int64_t>(d) * -UxAdvSystemRangeParam::kFullRatio / ratio);
}

// The list is 64-bit so that signed and unsigned fields can share one line and both print by
// value.
void appendCameraValues(FCString& out, std::initializer_list<std::int64_t> values) {
    out += "  ";
    bool first = true;
    for (const std::int64_t v : values) {
        if (!first) out += ", ";
        first = false;
        out.appendInt64(v);
    }
    out += "\n";
}

}  // namespace

UxAdvSystemCamera& UxAdvSystemCamera::operator=(const UxAdvSystemCamera& other) {
    // Without this test, assigning a camera to itself would empty the very list it is about to
    // copy.
    if (this == &other) return *this;
    cx = other.cx;
    cy = other.cy;
    ranges.removeAll();
    const auto* node = other.ranges.getFirstNode();
    for (int i = 0; i < other.ranges.getCount(); ++i, node = node->getNext()) {
        // The list owns its elements, so each range is duplicated; sharing the pointers would have
        // two cameras delete the same object.
        ranges.append(new RangeParam(*node->getElement()), 1);
    }
    time = other.time;
    recoilTime = other.recoilTime;
    recoilParam = other.recoilParam;
    recoilStep = other.recoilStep;
    recoilDivisor = other.recoilDivisor;
    workX = other.workX;
    workY = other.workY;
    bound = other.bound;
    // The copy starts outside any move. The message link bits live in the same word, so they are
    // cleared too and must be set again on the copy.
    flags = 0;
    rx = 0;
    ry = 0;
    startTime = 0;
    duration = 0;
    kind = 0;
    return *this;
}

void UxAdvSystemCamera::reset() {
    ranges.removeAll();
    flags = 0;
    cx = 0;
    cy = 0;
}

// Matches both ends exactly: a search for 3 to 5 does not find a range 0 to 9, although that range
// holds those layers.
UxAdvSystemRangeParam* UxAdvSystemCamera::findSpan(int lidMin, int lidMax) const {
    const auto* node = ranges.getFirstNode();
    for (int i = 0; i < ranges.getCount(); ++i, node = node->getNext()) {
        if (node->getElement()->equals(lidMin, lidMax)) return node->getElement();
    }
    return nullptr;
}

const UxAdvSystemRangeParam* UxAdvSystemCamera::findRange(int lid) const {
    // Tested before the list, so -2 finds nothing even if a range's span happens to include it.
    if (lid == kNoLid) return nullptr;
    const auto* node = ranges.getFirstNode();
    for (int i = 0; i < ranges.getCount(); ++i, node = node->getNext()) {
        if (node->getElement()->contains(lid)) return node->getElement();
    }
    return nullptr;
}

void UxAdvSystemCamera::setRange(int ratio, int lidMin, int lidMax, int viewRatio, int ratioY) {
    if (ratioY == kCameraSameRatio) ratioY = ratio;
    // Changing the values in place keeps the range's position in the list, and with it its
    // precedence over later ranges that overlap it. A span that differs at either end gets its own
    // entry at the end.
    if (RangeParam* range = findSpan(lidMin, lidMax)) {
        range->ratio = ratio;
        range->viewRatio = viewRatio;
        range->ratioY = ratioY;
        return;
    }
    ranges.append(new RangeParam(lidMin, lidMax, ratio, viewRatio, ratioY), 1);
}

// Nothing happens unless a range has exactly this span; ranges that merely overlap it stay.
void UxAdvSystemCamera::removeRange(int lidMin, int lidMax) {
    if (RangeParam* range = findSpan(lidMin, lidMax)) ranges.remove(range, 1);
}

// Stores the parameters alone; the kRecoil bit in flags is neither set nor cleared.
void UxAdvSystemCamera::setRecoil(int step, pf::ULONG param, pf::ULONG maxTime, int divisor) {
    recoilStep = step;
    recoilParam = param;
    recoilTime = maxTime;
    recoilDivisor = divisor;
}

void UxAdvSystemCamera::setMessageLink(bool withViewClip) {
    flags |= kMessageLink;
    if (withViewClip) {
        flags |= kLinkViewClip;
    } else {
        // Cleared explicitly so that a view clip from an earlier link does not carry over into
        // this one.
        flags &= ~kLinkViewClip;
    }
}

// The recoil offset becomes part of the stored position: x = 10 with rx = 3 stores 13. Pass the
// position without recoil, as feeding cx back in would add the offset again.
void UxAdvSystemCamera::setPos(int x, int y, bool withRecoil) {
    cx = withRecoil ? x + rx : x;
    cy = withRecoil ? y + ry : y;
}

// Uses the x and y passed in, not cx and cy, so a shift can be worked out for a position the
// camera has not taken. False with zeros lets the caller tell an uncovered layer from one that a
// range keeps fixed, which returns true.
bool UxAdvSystemCamera::getLayerShift(int lid, int x, int y, int& dx, int& dy) const {
    dx = 0;
    dy = 0;
    const RangeParam* range = findRange(lid);
    if (range == nullptr) return false;
    dx = layerShift(x, range->ratio);
    dy = layerShift(y, range->ratioY);
    return true;
}

// The view ratio is handed back as stored and plays no part in x and y.
bool UxAdvSystemCamera::getCameraShift(int lid, int dx, int dy, int& x, int& y, int& viewRatio) const {
    x = 0;
    y = 0;
    viewRatio = RangeParam::kFullRatio;
    const RangeParam* range = findRange(lid);
    if (range == nullptr) return false;
    viewRatio = range->viewRatio;
    x = cameraShift(dx, range->ratio);
    y = cameraShift(dy, range->ratioY);
    return true;
}

// ---- The developer tools' description ----

void UxAdvSystemCamera::dump(FCString& out) const {
    out += kDumpPosition;
    out += "  cx,cy:";
    out += cx;
    out += ",";
    out += cy;
    out += "\n  rx,ry:";
    out += rx;
    out += ",";
    out += ry;
    out += "\n";
    out += kDumpRanges;
    const auto* node = ranges.getFirstNode();
    for (int i = 0; i < ranges.getCount(); ++i, node = node->getNext()) {
        const RangeParam& r = *node->getElement();
        out.appendFormat("  lidMin:%d lidMax:%d ratio:%d viewRatio:%d\n", r.lidMin(), r.lidMax(), r.ratio,
                         r.viewRatio);
    }
    out.appendFormat("%s%08X\n", kDumpState, static_cast<unsigned>(flags));
    if ((flags & kRecoil) != 0) out += kDumpRecoilApplied;
    if ((flags & kLayerMoves) != 0) out += "  enterCamera work:flgLayer\n";
    if ((flags & kBackgroundMove) != 0) out += "  enterCamera work:flgBg\n";
    if ((flags & kDumpEnteringBits) != 0) out += kDumpEntering;
    if ((flags & kMessageLink) != 0) out += kDumpMessageLink;
    if ((flags & kLinkViewClip) != 0) out += kDumpLinkViewClip;
    // The recoil parameters outlast the recoil itself, so they are listed only while the flag says
    // they apply.
    if ((flags & kRecoil) != 0) {
        out += kDumpRecoil;
        appendCameraValues(out, {time, recoilTime, recoilParam, recoilStep, recoilDivisor});
    }
    out += kDumpWork;
    appendCameraValues(out, {workX, workY, bound});
    out += kDumpNotSaved;
    appendCameraValues(out, {startTime, duration, kind});
}

// ---- The text form ----

void UxAdvSystemCamera::save(FCString& out) const {
    if (!hasRanges()) return;
    // These fifteen values are each followed by a comma, which makes all the range text after them
    // the sixteenth field that load expects. The order here must match the field numbers in load.
    const std::int64_t values[kCameraValueFields] = {
        kCameraTextVersion, cx, cy, flags, time, recoilTime, recoilParam, recoilStep, recoilDivisor, workX, workY,
        bound, rx, ry, rangeCount()};
    for (const std::int64_t v : values) {
        out.appendInt64(v);
        out += ",";
    }
    const auto* node = ranges.getFirstNode();
    for (int i = 0; i < ranges.getCount(); ++i, node = node->getNext()) {
        const RangeParam& r = *node->getElement();
        // The ratio comes first, ahead of the span, unlike in the constructor. Points separate
        // these values because a comma would change the field count that load checks.
        for (const int v : {r.ratio, r.lidMin(), r.lidMax(), r.viewRatio, r.ratioY}) {
            out += v;
            out += ".";
        }
    }
}

// Text "a,b," gives "a", "b" and an empty piece, and empty text gives one empty piece. The pieces
// are views into the caller's text, which must outlive them.
std::vector<std::string_view> UxAdvSystemCamera::splitText(std::string_view text, char delimiter) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto at = text.find(delimiter);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        text.remove_prefix(at + 1);
    }
}

// The piece is copied into a string first because a view into the middle of a text has no
// terminating zero.
int UxAdvSystemCamera::textInt(std::string_view piece) { return FCString(std::string(piece).c_str()).toInt(); }

void UxAdvSystemCamera::load(std::string_view text) {
    // Resetting before the count check means that text with the wrong number of fields, including
    // the empty text of a camera without ranges, leaves a camera at (0, 0) without ranges.
    reset();
    const auto fields = splitText(text, ',');
    if (fields.size() != kCameraTextFields) return;
    const int version = cameraInt(fields[0]);
    cx = cameraInt(fields[1]);
    cy = cameraInt(fields[2]);
    flags = cameraUnsigned(fields[3]);
    time = cameraUnsigned(fields[4]);
    recoilTime = cameraUnsigned(fields[5]);
    recoilParam = cameraUnsigned(fields[6]);
    recoilStep = cameraInt(fields[7]);
    recoilDivisor = cameraInt(fields[8]);
    workX = cameraInt(fields[9]);
    workY = cameraInt(fields[10]);
    bound = cameraInt(fields[11]);
    rx = cameraInt(fields[12]);
    ry = cameraInt(fields[13]);
    const int count = cameraInt(fields[14]);
    // A move arms a recoil only with a divisor that damps the swing-back;
    // one saved without such a divisor is dropped, or leaving the move
    // would divide by it.
    if (recoilDivisor < 1) flags &= ~kRecoil;
    startTime = 0;
    duration = 0;
    kind = 0;
    // Each range's values; the older version has no ratioY.
    const std::size_t per = version > 0 ? 5 : 4;
    const auto values = UxAdvSystemCamera::splitText(fields[15], '.');
    // Reading stops at the stored count or at the last complete group, whichever comes first. Two
    // ranges in the newer form give 11 pieces, the last one empty after the final point: the
    // second needs 10 and is read, a third would need 15 and is not.
    for (int i = 0; i < count && (static_cast<std::size_t>(i) + 1) * per <= values.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * per;
        const int ratio = cameraInt(values[at]);
        // "512.3.5.1024.256." becomes layers 3 to 5 with ratio 512, view ratio 1024 and y ratio
        // 256; in the older form the y ratio is taken from the ratio.
        ranges.append(new RangeParam(cameraInt(values[at + 1]), cameraInt(values[at + 2]), ratio,
                                     cameraInt(values[at + 3]), version > 0 ? cameraInt(values[at + 4]) : ratio),
                      1);
    }
}
