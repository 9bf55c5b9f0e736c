// Putting a dropped picture (or a colour) into the layout: on one script
// layer, between two rows of the insertion screen, or through the register
// dialog into the placement area; and the game's own picture folder.
#include <cstring>
#include <map>

#include "devtools/LayerRegisterRecord.h"
#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxImageInfo.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

constexpr int kPlaceNone = -2;
constexpr int kPlaceBackground = -1;
// The rows of the insertion screen come from these lid bands, and a new
// layer is made only inside them: the background band's layers and the
// event band's.
constexpr int kPlaceBands[][2] = {{4, 23}, {92, 123}};
// The script ids whose lids the event band's midpoint rule covers, and the
// id the first layer after the background alone takes.
constexpr int kPlaceMidpointFirstLid = 92;
constexpr int kPlaceMidpointLastLid = 141;
constexpr int kPlaceFirstEventVlid = 616;
// The end row stands for the lid after the event band.
constexpr int kPlaceEndLid = 124;
// Script ids searched for a free one (the numbered range).
constexpr int kPlaceLastVlid = 999;
constexpr int kPlaceRegisterDialog = 167;
constexpr bool kPlaceReleaseOne = true;
// Picture kinds the register dialog takes.
constexpr int kPlaceLastPictureKind = 239;

bool inBands(int lid) {
    for (const auto& band : kPlaceBands)
        if (lid >= band[0] && lid <= band[1]) return true;
    return false;
}

bool lidInUse(PelorinSystem& system, int lid) {
    FCLayerViewport* viewport = LayoutItemManager::mainView(system);
    return viewport != nullptr && scobjLayerViewport::isLayerIndex(lid) && viewport->isLayerInUse(lid);
}

// The number of a path's file name ("0123.gyu": 123).
int fileNumber(const char* path) {
    const FCPathName name(path);
    return FCString(name.getFileName()).toInt();
}

}  // namespace

int PelorinSystem::ldfIndex2lid(int row, const UxPairInt* rows) {
    if (rows == nullptr || row < 0 || row >= kLdfRows) return kPlaceNone;
    return rows[row].getSecond();
}

int PelorinSystem::ldfIndex2vlid(int row, const UxPairInt* rows) {
    if (rows == nullptr || row < 0 || row >= kLdfRows) return kPlaceNone;
    return rows[row].getFirst();
}

bool PelorinSystem::ldfIsContorlCg(const char* path, int* id) {
    if (path == nullptr || path[0] == '\0') return false;
    FCPathName program(FCPathName::kProgramFolder, true);
    FCString folder(program.getPath());
    folder.append("res\\g\\");
    folder.toUpper();
    FCString upper(path);
    upper.toUpper();
    if (std::strstr(upper.getText(), folder.getText()) == nullptr) return false;
    if (id != nullptr) *id = fileNumber(path);
    return true;
}

int PelorinSystem::ldfInsertVlid(LayoutItemManager* manager, int upperLid, int lowerLid) {
    const int a = upperLid;
    const int b = lowerLid;
    if (manager == nullptr || a == kPlaceNone) return -1;
    if (a == kPlaceBackground && b == kPlaceMidpointFirstLid) return -1;
    if (b == kPlaceNone && a == kPlaceEndLid - 1) return -1;
    if (b != kPlaceNone && a + 1 == b) return -1;
    if (a == kPlaceBackground && b == kPlaceNone) return kPlaceFirstEventVlid;
    const int high = b == kPlaceNone ? kPlaceEndLid : b;
    const auto freeLid = [&](int lid) {
        return lid > a && lid < high && inBands(lid) && manager->findItem(lid) == nullptr && !lidInUse(*this, lid);
    };
    const auto freeVlid = [&](int vlid) { return manager->getItem(vlid) == nullptr && freeLid(cmdLid2lid(vlid)); };
    // Half-way into the gap by the event band's numbering (its ids 600-649
    // are the lids 92-141), where the two rows lie in that band.
    int midpoint = -1;
    if (a == kPlaceBackground) {
        if (b >= kPlaceMidpointFirstLid) midpoint = (b - kPlaceMidpointFirstLid) / 2 + 600;
    } else if (a >= kPlaceMidpointFirstLid && a <= kPlaceMidpointLastLid) {
        midpoint = b == kPlaceNone ? (a + 1139) / 2 : (a + b + 1016) / 2;
    }
    if (midpoint >= 0 && freeVlid(midpoint)) return midpoint;
    // Else a free id whose lid lies strictly between, the middle first; of
    // the ids of one lid the highest (the bands' own numbering).
    std::map<int, int> vlidOfLid;
    for (int vlid = kPlaceLastVlid; vlid >= 0; --vlid) {
        const int lid = cmdLid2lid(vlid);
        if (lid > a && lid < high && vlidOfLid.count(lid) == 0 && manager->getItem(vlid) == nullptr)
            vlidOfLid[lid] = vlid;
    }
    const int middle = (a + high) / 2;
    for (int step = 0; step <= high - a; ++step) {
        for (int lid : {middle + step, middle - step}) {
            auto found = vlidOfLid.find(lid);
            if (found != vlidOfLid.end() && freeLid(lid)) return found->second;
        }
    }
    return -1;
}

int PelorinSystem::ldfSetLayer(LayoutItemManager* manager, int upperVlid, int lowerVlid, const char* path,
                               pf::ULONG colour, int kind) {
    if (manager == nullptr) return 0;
    const int a = upperVlid < 0 ? upperVlid : cmdLid2lid(upperVlid);
    const int b = lowerVlid < 0 ? lowerVlid : cmdLid2lid(lowerVlid);
    const int vlid = ldfInsertVlid(manager, a, b);
    if (vlid < 0) return -1;
    return ldfSetLayer(manager, vlid, path, colour, kind) ? 1 : 0;
}

bool PelorinSystem::ldfSetLayer(LayoutItemManager* manager, int vlid, const char* path, pf::ULONG colour,
                                int /*kind*/) {
    if (manager == nullptr || vlid < kPlaceBackground) return false;
    // A path a layout record cannot hold is never taken.
    if (path != nullptr && !LayoutItem::isRecordPath(path)) return false;
    FCLayerViewport* viewport = LayoutItemManager::mainView(*this);
    if (LayoutItem* old = manager->getItem(vlid)) {
        const int lid = old->lid;
        if (lid != kPlaceBackground && !lidInUse(*this, lid)) return false;
        if (viewport != nullptr) viewport->lockUpdate();
        FCString record;
        old->write(*this, *manager, record);
        manager->removeItem(lid, -1);
        LayoutItem* item = manager->addItem(vlid);
        // The record written starts with its separator.
        FCString text(record.getText() + (record.getText()[0] == ',' ? 1 : 0));
        text.rewind();
        item->setFromDrop(*this, text, path, colour);
        item->showIfUnused(*this);
        if (item->lid >= 0) manager->setSlide(item->slideCode(), *item, -1, true);
        if (viewport != nullptr) viewport->unlockUpdate(1);
        return true;
    }
    LayoutItem* item = manager->addItem(vlid);
    if (path == nullptr) {
        item->setColour(colour);
        item->flags &= ~LayoutItem::kSourceFile;
        const FCRect window(0, 0, viewWidth(), viewHeight());
        item->rect = window;
        item->sourceRect = window;
        item->flags |= LayoutItem::kDropped;
    } else {
        item->flags = 0;
        int id = 0;
        if (ldfIsContorlCg(path, &id) && id >= 1) {
            item->setImageId(id);
        } else {
            item->setImageFile(path);
            item->flags |= LayoutItem::kSourceFile;
        }
        if (vlid != kPlaceBackground) {
            item->moveTo(0, 0);
            item->flags |= LayoutItem::kFullColour | LayoutItem::kTransformable;
        }
    }
    item->showIfUnused(*this);
    if (item->lid >= 0) manager->setSlide(LayoutItem::kOnScreen, *item, -1, true);
    return true;
}

void PelorinSystem::layouterCreateLayerFromDropCg(LayoutItemManager* manager, const char* path, const FCRect& area,
                                                  int iconLayer, int /*dropLayer*/) {
    if (manager == nullptr || path == nullptr || !FCFileUty::isFile(path) || !LayoutItem::isRecordPath(path)) return;
    UxImageInfo info;
    if (!info.probe(path, 0)) return;
    const int kind = info.kind();
    if (kind < 0 || kind > kPlaceLastPictureKind) return;
    LayerRegisterRecord record;
    record.system = this;
    record.path = path;
    record.vlid = kPlaceBackground;
    record.level = LayoutItem::kOpaque;
    record.alphaKind = info.alphaKind();
    if (record.alphaKind != UxImageInfo::kAlphaNone) record.vlid = 0;
    if (info.getDepth() > 8) record.flags |= LayerRegisterRecord::kFullColour;
    record.flags |= LayerRegisterRecord::kSourceFile;
    record.width = info.getWidth();
    record.height = info.getHeight();
    scobjLayerViewport* v = view();
    FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
    FCDialog dialog(kPlaceRegisterDialog, 0);
    dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &RegisterLayerProc, &record);
    if (dialog.doModal() != pf::IDOK || !FCFileUty::isFile(path)) return;
    LayoutItem* item = manager->addItem(record.vlid);
    if (record.vlid == kPlaceBackground) {
        item->setImageFile(path);
        item->sourceRect = area;
        item->flags = record.flags & LayerRegisterRecord::kSourceFile;
        item->show(*this, true);
    } else {
        FCPoint corner(0, 0);
        if (FCLayerSurface* layer = lidInUse(*this, item->lid) ? viewport->getLayer(item->lid) : nullptr) {
            FCRect shown;
            layer->getRects(nullptr, &shown);
            corner = FCPoint(shown.getLeft(), shown.getTop());
            v->releaseLayer(item->lid, kPlaceReleaseOne);
            manager->removeIcon(item->lid, item, iconLayer, true);
        }
        item->setImageFile(path);
        item->flags = 0;
        item->moveTo(corner.x, corner.y);
        item->flags |= record.flags & (LayerRegisterRecord::kFullColour | LayerRegisterRecord::kTransformable |
                                       LayerRegisterRecord::kDeltaAnimation | LayerRegisterRecord::kSourceFile);
        item->show(*this, true);
        manager->setSlide(LayoutItem::kOnScreen, *item, iconLayer, true);
    }
    manager->dropThumbnail(item->lid);
}

int PelorinSystem::layouterRegisterCg(const char* /*path*/) { return 0; }
