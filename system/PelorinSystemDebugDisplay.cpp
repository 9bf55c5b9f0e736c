// The developer's displays of the system object: the one-line layer
// summary of the debug output and the notice of a camera moved by the
// developer tools.

#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "message/PelorinPrintManager.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCLayerViewportClipper.h"
#include "viewport/LayerViewportClippers.h"

namespace {

// The layer summary's ranges: the first viewport layer, how many, and the
// script id of the first.
struct SummaryRange {
    int first;
    int count;
    int firstScriptId;
};
// Rows are written in table order, not layer order, so the range from layer 124 comes after the
// one from 203. A layer shows as firstScriptId plus its offset in the row: layer 93 lies one past
// 92 in {92, 12, 600} and prints as 601.
constexpr SummaryRange kSummaryRanges[] = {
    {4, 20, 300},   {36, 2, 330},   {50, 2, 340},   {64, 2, 350},  {78, 2, 360},
    {92, 12, 600},  {104, 20, 650}, {131, 1, 700},  {133, 5, 750}, {144, 9, 800},
    {153, 1, 809},  {186, 10, 850}, {203, 1, 900},  {124, 6, 4000}, {176, 6, 4020},
};

// The camera notice's kinds: back in the game, waiting, running.
constexpr int kCameraNoticeKinds = 3;
// " ゲームに復帰しました", " 待機中", " 実行中"
constexpr const char* kCameraNoticeKind[kCameraNoticeKinds] = {
    " \x83Q\x81[\x83\x80\x82\xC9\x95\x9C\x8B" "A\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
    " \x91\xD2\x8B@\x92\x86",
    " \x8E\xC0\x8Ds\x92\x86",
};
// "：描画範囲が背景からはみ出したため、"
constexpr char kCameraNoticeOutside[] =
    "\x81" "F\x95`\x89\xE6\x94\xCD\x88\xCD\x82\xAA\x94w\x8Ci\x82\xA9\x82\xE7\x82\xCD\x82\xDD\x8Fo\x82\xB5\x82\xBD"
    "\x82\xBD\x82\xDF\x81" "A";
// "画面が壊れます。"
constexpr char kCameraNoticeBroken[] = "\x89\xE6\x96\xCA\x82\xAA\x89\xF3\x82\xEA\x82\xDC\x82\xB7\x81" "B";
// ") でクリップされます。"
constexpr char kCameraNoticeClipped[] = ") \x82\xC5\x83N\x83\x8A\x83" "b\x83v\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81" "B";
// The notice's kind for which force moves the camera where it stands.
constexpr int kCameraNoticeWaiting = 1;
// The curve of the developer's camera moves: linear.
constexpr int kCameraNoticeCurve = 0;

// Writes the label even without a viewport, then the numbers of the occupied slots. With clippers
// in slots 0 and 2, the second one from a picture, the text is "CLP:0 2ev ".
void appendClippers(FCString& out, FCLayerViewport* viewport) {
    out.append("CLP:");
    if (viewport == nullptr) return;
    for (int slot = 0; slot < LayerViewportClippers::kCount; ++slot) {
        const FCLayerViewportClipper* clipper = viewport->clippers().get(slot);
        if (clipper == nullptr) continue;
        out.appendLong(slot);
        if ((clipper->getFlags() & FCLayerViewportClipper::kFromPicture) != 0) out.append("ev");
        out.append(" ");
    }
}

// Adds nothing unless the print manager is in group mode. The two lists get their labels only when
// they hold entries, so an empty one leaves no trace in the line.
void appendGroupLayers(FCString& out, const PelorinPrintManager& manager, int frameSocket) {
    if (!manager.isGroup()) return;
    out.append("sock:");
    out.appendLong(frameSocket);
    out.append(" ");
    const FCNQue<int>& inUse = manager.getViewGroupLayers();
    if (!inUse.isEmpty()) {
        out.append("VL:");
        FCNListConstIterator<int> it(&inUse);
        for (const int* entry = it.next(); entry != nullptr; entry = it.next()) {
            // An entry packs two 16-bit numbers, the low half printed first: 0x00030005 gives "5/3
            // ".
            out.appendLong(*entry & 0xFFFF);
            out.append("/");
            // The unsigned cast keeps the shift from carrying the sign down, so a high half of
            // 0xFFFF prints as 65535 and not as -1.
            out.appendLong(static_cast<int>(static_cast<unsigned>(*entry) >> 16));
            out.append(" ");
        }
    }
    const FCNQue<int>& unused = manager.getUnusedGroupLayers();
    if (!unused.isEmpty()) {
        out.append("UL:");
        FCNListConstIterator<int> it(&unused);
        for (const int* entry = it.next(); entry != nullptr; entry = it.next()) {
            // Unlike the entries in use, these are printed whole, as one number.
            out.appendLong(*entry);
            out.append(" ");
        }
    }
}

}  // namespace

// The result tells whether a layer was written, not whether out changed: the clipper and group
// parts may already stand in out when this returns false. The line end also depends on a layer
// having been found.
bool PelorinSystem::liteLayerInfo(FCString& out, bool newline) {
    if (!isLDMLayerInfo()) return false;
    appendClippers(out, debugViewport());
    if (const PelorinPrintManager* manager = PelorinPrintManager::of(*this))
        appendGroupLayers(out, *manager, getFrameSocket());
    bool any = false;
    // The call stands left of the || so that it runs for each range. With any first, the summary
    // would stop growing after the first range that had a layer in use.
    for (const SummaryRange& range : kSummaryRanges)
        any = dbLayerInfo(out, range.first, range.count, range.firstScriptId) || any;
    if (any && newline) out.append("\n");
    return any;
}

// Moves the camera if needed, then reports it. A camera already at x, y without force ends the
// call with no notice; with force the notice still appears, and the waiting kind also runs the
// move again.
void PelorinSystem::debugSetCameraPosition(int x, int y, int time, int kind, bool force) {
    Camera* camera = getCamera(-1);
    if (camera == nullptr) return;
    bool outside = false;
    // enterCamera's result picks the warning added below; when no move is made, outside stays
    // false and the notice carries just the position and the kind.
    if ((kind == kCameraNoticeWaiting && force) || camera->cx != x || camera->cy != y)
        outside = enterCamera(static_cast<pf::ULONG>(time), x, y, kCameraNoticeCurve, false, false);
    else if (!force)
        return;
    // This gates the notice alone. The camera has already moved by now, whether or not the debug
    // layer is on.
    if (!isLDMLayer()) return;
    FCString notice("camera: ");
    notice.appendLong(x);
    notice.append(", ");
    notice.appendLong(y);
    // The range check guards the table index; a kind outside 0 to 2 leaves the notice without a
    // suffix.
    if (kind >= 0 && kind < kCameraNoticeKinds) notice.append(kCameraNoticeKind[kind]);
    if (outside) {
        notice.append(kCameraNoticeOutside);
        // With a fixed camera size the warning names the rectangle the picture is clipped to, in
        // the form "0,0 (800x600", and the closing bracket comes from the text that follows.
        if (isFixedCameraSize()) {
            const FCRect& clip = getCameraViewRect();
            notice.appendLong(clip.getLeft());
            notice.append(",");
            notice.appendLong(clip.getTop());
            notice.append(" (");
            notice.appendLong(clip.getWidth());
            notice.append("x");
            notice.appendLong(clip.getHeight());
            notice.append(kCameraNoticeClipped);
        } else {
            notice.append(kCameraNoticeBroken);
        }
    }
    liteDebugMessage(notice.getText(), true, true);
}
