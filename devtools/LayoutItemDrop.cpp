// LayoutItem rebuilt from a dropped file or a chosen colour.
#include "devtools/LayoutItem.h"

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "surface/UxImageInfo.h"
#include "system/PelorinSystem.h"

namespace {

// The probe's alpha kind of a plane with levels beyond a mask (256 values)
// is what flag 0x1000 marks on a background.
constexpr int kDropLevelledAlpha = UxImageInfo::kAlphaValues;

void fitLayerToPicture(LayoutItem& item, int width, int height) {
    const FCRect old = item.sourceRect;
    if (old.getWidth() == width && old.getHeight() == height) return;
    item.sourceRect = FCRect(0, 0, width, height);
    const long x = item.rect.getLeft();
    const long y = item.rect.getTop();
    const long rectWidth = item.rect.getWidth();
    if ((rectWidth == old.getWidth() && item.rect.getHeight() == old.getHeight()) || old.getWidth() <= 0) {
        // A rectangle of the old picture's own size (or one nothing can be
        // scaled from) takes the new picture's.
        item.rect.setXYWH(x, y, width, height);
        return;
    }
    item.rect.setXYWH(x, y, width * rectWidth / old.getWidth(), height * rectWidth / old.getWidth());
}

}  // namespace

void LayoutItem::setFromDrop(PelorinSystem& system, FCString& record, const char* path, pf::ULONG colour) {
    if (path == nullptr) {
        const FCRect window(0, 0, system.viewWidth(), system.viewHeight());
        rect = window;
        sourceRect = window;
        setColour(colour);
        flags &= ~kSourceFile;
        flags |= kDropped;
        return;
    }
    parse(system, record);
    UxImageInfo info;
    if (FCFileUty::isFile(path) && info.probe(path, 0) && info.getWidth() > 0 && info.getHeight() > 0) {
        const int width = info.getWidth();
        const int height = info.getHeight();
        if (vlid == -1) {
            if (info.alphaKind() == kDropLevelledAlpha) flags |= kMaskedAlpha;
            const FCRect picture(0, 0, width, height);
            if (!picture.contains(sourceRect)) {
                sourceRect = picture;
                sourceRect.fitAspect(system.viewWidth(), system.viewHeight());
            }
        } else {
            fitLayerToPicture(*this, width, height);
        }
    }
    if ((flags & kSourceFile) != 0) {
        setImageFile(path);
    } else {
        setImageId(FCString(FCPathName(path).getFileName()).toInt());
    }
    flags |= kDropped;
}
