// A select view's layers: what each layer definition shows, its palette
// and print area, the pictures copied into layers, the items with their
// start values and related drawings, the item matrix.
#include <string>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "surface/UxLayerSurface.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerPrintArea.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIControl.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// A layer of a page that starts off the screen sits this far right and
// below its place.
constexpr int kViewOffScreen = 20000;
// The billboard kinds: shown at level 0 for the view's own fade, or at
// once at the layer's level.
constexpr int kViewShowLater = UxAdvSystem::kBillboardTransparent;
constexpr int kViewShowNow = UxAdvSystem::kBillboardAtOnce;
// Print-area flags: own drawing mode, set palette, edge.
constexpr pf::DWORD kViewAreaOwnMode = 0x8000;
constexpr pf::DWORD kViewAreaPalette = 0x4000;
constexpr pf::DWORD kViewAreaEdge = 0x400;
// Item flags: hit mask from the picture; the layer takes the widget's
// palette; the widget blends through its own alpha (its item flag).
constexpr std::uint32_t kViewItemMask = 0x1;
// The colour table comes from the widget's 8-bit picture, so placeItems ignores this bit for a
// widget that has none.
constexpr std::uint32_t kViewItemPalette = 0x4;
constexpr std::uint32_t kViewItemOwnAlpha = 0x10;
// A condition panel's click: bits 8-9 of the item flags are the step (1
// next, 2 previous, else kept); the panel keeps its default mode bit 0x10
// unless flag 0x400 clears it.
constexpr std::uint32_t kViewClickStepShift = 8;
constexpr std::uint32_t kViewClickStepMask = 0x3;
constexpr std::uint32_t kViewClickPlain = 0x400;
// The background overlay: made from a snapshot of the layers below, as
// overlay 1, blurred by the filter of this value on flag bit 1.
constexpr int kViewOverlaySnapshot = 0x1;
constexpr int kViewOverlayBlur = 0x2;
constexpr int kViewOverlayId = 1;
constexpr int kViewSnapshotBelow = 1;
constexpr int kViewOverlayFilter = 128;
// Matrix flag: a hidden item placed at -12345 uses up a cell.
constexpr std::uint32_t kViewMatrixHiddenCell = 0x20000;

// A panel (the widgets with control flags) whose every focus change ends
// the input wait, so that the loop hears of it; or no longer.
void viewReportsFocus(FCLayerSelectItem* widget, bool on = true) {
    // The cast yields null for a null widget and for one that is not an FCLSIControl, so callers
    // may pass whatever a slot holds. The other control bits are kept either way.
    if (auto* control = dynamic_cast<FCLSIControl*>(widget))
        control->setControl(on ? control->getControl() | FCLSIControl::kReportFocus
                               : control->getControl() & ~FCLSIControl::kReportFocus);
}

// The focus text: the two characters "\n" stand for a line break.
FCString viewMessage(const FCString& text) {
    std::string s = text.getText();
    // Two characters shrink to one, so the search goes on at the character after the new line
    // break. In a\nb the pair is found at 1, the text becomes three characters long, and the next
    // search starts at 2, on the b.
    for (std::size_t at = s.find("\\n"); at != std::string::npos; at = s.find("\\n", at + 1)) s.replace(at, 2, "\n");
    return FCString(s.c_str());
}

// A condition panel's click mode from its item flags.
int viewClickMode(std::uint32_t flags) {
    // Flags 0x100 give step 1 and keep the default bit, so the mode is 0x11; flags 0x600 give step
    // 2 without it, so the mode is 2.
    const int step = static_cast<int>((flags >> kViewClickStepShift) & kViewClickStepMask);
    return ((flags & kViewClickPlain) != 0 ? 0 : FCLSIConditionPanel::kDefaultClickMode) | step;
}

// The 8-bit picture of a widget, whose colour table a layer can take; null
// for a widget without one.
const FCVSurface* viewWidgetPicture(FCLayerSelectItem* widget) {
    // The picture stays the widget's own; use the pointer while the widget lives and do not free
    // it.
    if (auto* panel = dynamic_cast<FCLSIPanel2*>(widget)) return panel->getImage().surface8();
    if (auto* states = dynamic_cast<FCLSIConditionPanel*>(widget)) return states->getImage().surface8();
    return nullptr;
}

}  // namespace

// The content value chooses the source. Zero or more is a billboard id, the expression kind
// computes such an id, and the other named kinds are a file, a box or a snap list; a different
// negative value makes nothing. Several paths return without making the layer, so the later steps
// ask isLayerInUse before they touch it.
void PelorinSelectView::createLayerPicture(const PelorinLayerProp& def, int layer, bool viewFades, int dx, int dy,
                                           LocalHolder& holder) {
    const int level = owner_.rsvFade2fade(def.fade);
    const int kind = viewFades ? kViewShowLater : kViewShowNow;
    int x = def.x + dx;
    int y = def.y + dy;
    const SelectViewPage* page = definition_->findPageWithLayer(def.lid);
    if (page != nullptr && (page->pageFlags & SelectViewPage::kLocate) != 0) {
        // With dx 0, a layer at x 100 goes to 20100. The shift comes on top of dx and dy, so an
        // offset of the whole view still holds once the page is moved into place.
        x += kViewOffScreen;
        y += kViewOffScreen;
    }
    // The layer's billboard values in order: transparent colour, flags,
    // tint, the source's top-left, then the size it is shown at.
    const auto flags = static_cast<int>(def.billboard2);
    int id = def.content;
    if (def.content == PelorinLayerProp::kContentExpression) {
        // An empty condition counts as met. A failed one leaves the layer unmade, not merely
        // hidden.
        if (!def.condition.isEmpty() && !owner_.liteCheckConditionEngine(def.condition, holder)) return;
        FCString expression(def.source.getText());
        id = owner_.calcExpression(expression, holder);
        // A negative result must stop here: falling through, the content would still be the
        // expression kind, which the branches below do not handle.
        if (id < 0) return;
    }
    if (id >= 0) {
        owner_.billboard(layer, id, x, y, 0, kind, level, def.billboard1, flags, def.billboard3, def.billboard4,
                         def.billboard5, -1, -1, def.width, def.height);
    } else if (def.content == PelorinLayerProp::kContentFile) {
        if (!PelorinSystem::isRelativeScriptFile(def.source.getText())) return;
        // The overload for a file takes one more argument than the one for an id: the 0 before the
        // transparent colour. Keep it when copying values between the two calls.
        owner_.billboard(layer, def.source.getText(), x, y, 0, kind, level, 0, def.billboard1, flags, def.billboard3,
                         def.billboard4, def.billboard5, -1, -1, def.width, def.height);
    } else if (def.content == PelorinLayerProp::kContentBox) {
        // The text field of a box names its palette file. An empty or refused name costs the box
        // its palette, but the box is still made.
        const char* palette = def.text.isEmpty() || !PelorinSystem::isRelativeScriptFile(def.text.getText())
                                  ? nullptr
                                  : def.text.getText();
        owner_.billboard(layer, static_cast<unsigned char>(def.boxShape & 0xFF), def.boxColour, x, y, def.width,
                         def.height, 0, kind, level, def.billboard1, flags, def.billboard3, palette);
    } else if (def.content == PelorinLayerProp::kContentSnapList) {
        FCNList<UxPairInt> ranges;
        owner_.createSnapList(def.source, ranges);
        // A snap list is not scaled by the definition: -1 is passed where the other kinds pass
        // def.width and def.height.
        owner_.billboard(layer, ranges, x, y, -1, -1, 0, kind, level, def.billboard1, flags, def.billboard3, -1, 0,
                         0, -1, -1);
    }
}

// Runs after createLayerPicture, because the area is made on an existing layer. The area's own lid
// only tells whether there is an area at all (negative means none); the place it is made is the
// layer passed in.
void PelorinSelectView::createLayerText(const PelorinLayerProp& def, int layer) {
    FCLayerViewport* viewport = mainViewport();
    const PrintAreaProp& area = def.printArea;
    if (viewport == nullptr || area.lid < 0 || !viewport->isLayerInUse(layer)) return;
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* surface = viewport->getLayer(layer);
    // A copy, so that the override face below does not change the definition, which is read again
    // when the layers are made anew.
    FontProperty font = area.font;
    if (area.init == PrintAreaProp::kInitOverrideFont) {
        FCString face;
        // Without an override for the layout's face, the default font's name is taken; the
        // layout's own face is not kept in this mode.
        if (owner_.getOverrideFontName(face, font.face.getText()))
            font.face = face.getText();
        else
            font.face = owner_.getDefaultFontName().getText();
    }
    LayerPrintArea* made = surface->createPrintArea(area.name.getText(), area.clip.getLeft(), area.clip.getTop(),
                                                    area.clip.getWidth(), area.clip.getHeight(), font);
    if (made == nullptr) return;
    // Font colours hold red in the lowest byte: 0x0000FF is pure red. The palette entries in
    // createLayers hold it in bits 16 to 23, so the two ways of unpacking must not be swapped.
    const auto red = [](pf::DWORD bgr) { return static_cast<int>(bgr & 0xFF); };
    const auto green = [](pf::DWORD bgr) { return static_cast<int>((bgr >> 8) & 0xFF); };
    const auto blue = [](pf::DWORD bgr) { return static_cast<int>((bgr >> 16) & 0xFF); };
    // An area with its own drawing mode leaves the palette alone. Otherwise entry 0 becomes pure
    // green, entry 1 the text colour and, with an edge, entry 2 the outline colour.
    if ((font.flags & kViewAreaOwnMode) == 0 && (font.flags & kViewAreaPalette) != 0) {
        surface->setPaletteColor(0, 0, 255, 0);
        surface->setPaletteColor(1, red(font.textColour), green(font.textColour), blue(font.textColour));
        if ((font.flags & kViewAreaEdge) != 0)
            surface->setPaletteColor(2, red(font.outlineColour), green(font.outlineColour), blue(font.outlineColour));
    }
}

// Called while the layers are still being made in the order of the definition. The snapshot is
// therefore taken before createLayers copies its draws into layers and before items are placed.
void PelorinSelectView::createLayerOverlay(const PelorinLayerProp& def, int layer) {
    FCLayerViewport* viewport = mainViewport();
    if ((def.overlayFlags & kViewOverlaySnapshot) == 0 || viewport == nullptr || !viewport->isLayerInUse(layer))
        return;
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* surface = viewport->getLayer(layer);
    surface->snapshotToOverlay(kViewOverlayId, 0, layer, kViewSnapshotBelow);
    FCOverlaySurface* overlay = surface->getOverlays().findOverlay(kViewOverlayId);
    // The pointer is null without the overlay or without a 24-bit picture. Blur and wash are then
    // skipped, but the overlay is still set to show.
    FCVSurface24* picture = overlay != nullptr ? overlay->picture24() : nullptr;
    if (picture != nullptr) {
        if ((def.overlayFlags & kViewOverlayBlur) != 0) owner_.surfaceFilter(*picture, kViewOverlayFilter, 0, 0, 0, 0, 0);
        // Bits 8 to 15 of the overlay flags; 0 means no wash. A value of 128 gives level 128 * 16
        // / 255 = 8, half strength. The division drops the rest, so 16 is the first value to reach
        // level 1 and 255 gives 16.
        const int wash = (def.overlayFlags >> 8) & 0xFF;
        if (wash != 0) {
            FCVSurface24 colour(picture->getWidth(), picture->getHeight());
            colour.fill(PelorinSelectViewProp::toBgr(static_cast<std::uint32_t>(def.overlayColour)));
            // The wash's opacity 1 to 255 as a blend level 0 to 16.
            colour.blend(*picture, 0, 0, 0, 0, picture->getWidth(), picture->getHeight(), wash * 16 / 255);
        }
    }
    surface->getOverlays().setOverlayState(kViewOverlayId, FCOverlayLayers::kStateShow, 1, nullptr, 0, 0, 0);
}

// An item bound to nothing starts from the layout: sliders and level panels from their value,
// other kinds from initialValue. A bound item asks the owner, which gets both the register and the
// expression.
int PelorinSelectView::itemStartValue(const PelorinSelectItemProp& item, LocalHolder& holder) {
    const int binding = item.bindingKind();
    const bool ranged = item.kindCode == PelorinSelectItemProp::kSlider ||
                        item.kindCode == PelorinSelectItemProp::kSliderFlagged ||
                        item.kindCode == PelorinSelectItemProp::kLevelPanel;
    if (binding == 0) return ranged ? item.value : item.initialValue;
    return owner_.selectItemStartValue(item.itemFlags, item.valueRegister, item.valueExpression, holder);
}

int PelorinSelectView::ItemStrips::idOf(const char* file) {
    // The size is read before the insertion, so new names are numbered 0, 1, 2 and so on, and a
    // name already in the map keeps its number: the files a, b, a give 0, 1, 0.
    return ids.try_emplace(file, static_cast<int>(ids.size())).first->second;
}

// Builds the container and its one widget, and hands both to the caller unattached. Null means
// that the item cannot be made: an id out of range, an image name that is refused, an unknown kind
// or a widget that was not created. The container made up to then is freed on return.
std::unique_ptr<SystemServices::SelectItem> PelorinSelectView::makeItem(const PelorinSelectItemProp& item,
                                                                          LocalHolder& holder, ItemStrips& strips) {
    std::unique_ptr<SystemServices::SelectItem> container = SystemServices::makeSelectItem();
    if (container == nullptr || item.id < 0 || item.id > SelectItemManager::kLastItemIndex) return nullptr;
    if (!PelorinSystem::isRelativeScriptFile(item.image.getText())) return nullptr;
    const char* file = item.image.getText();
    const int value = itemStartValue(item, holder);
    FCLayerSelectItem* widget = nullptr;
    switch (item.kindCode) {
    case PelorinSelectItemProp::kPanel:
        // Panels go through the shared picture store under the number of their file, so two panels
        // with the same image name ask for the same entry.
        widget = container->createPanelFrom(strips.pictures, strips.idOf(file), file, item.imageParam);
        break;
    case PelorinSelectItemProp::kConditionPanel:
        widget = container->createConditionPanel(file, item.imageParam, item.stateCount);
        if (widget != nullptr) {
            widget->setValue(value, false);
            container->setClickMode(viewClickMode(item.itemFlags));
        }
        break;
    case PelorinSelectItemProp::kCheck:
        // A check has two states, so a start value other than 0, such as 5 or -1, counts as
        // ticked.
        widget = container->createCheck(file, item.imageParam, value != 0 ? 1 : 0);
        break;
    case PelorinSelectItemProp::kSlider:
    case PelorinSelectItemProp::kSliderFlagged: {
        SystemServices::SliderValues values;
        values.width = item.sliderWidth;
        values.height = item.sliderHeight;
        values.value = value;
        values.min = item.minValue;
        values.max = item.maxValue;
        // The four parameters are the knob's two end points: x and y at the minimum, then x and y
        // at the maximum.
        values.minX = item.sliderParams[0];
        values.minY = item.sliderParams[1];
        values.maxX = item.sliderParams[2];
        values.maxY = item.sliderParams[3];
        // The knob has its own picture when the layout names one; otherwise the item's image
        // serves. A frame count of 0 or less becomes 1.
        values.knobFile = item.billboardImage.isEmpty() ? item.image : item.billboardImage;
        values.frameCount = item.billboardCount > 0 ? item.billboardCount : 1;
        values.knobKey = item.imageParam;
        widget = container->createSlider(values);
        break;
    }
    case PelorinSelectItemProp::kLevelPanel:
        // The range must span at least 2 and there must be at least two pictures: 0 to 1 is
        // refused, 0 to 2 is accepted. This also turns away a maximum below the minimum.
        if (item.maxValue - item.minValue < 2 || item.stateCount < 2) return nullptr;
        widget = container->createLevelPanel(file, item.stateCount, 0, item.minValue, item.maxValue);
        if (widget != nullptr) widget->setValue(value, false);
        break;
    default:
        return nullptr;
    }
    if (widget == nullptr) return nullptr;
    // The mask is read with the same imageParam that the widget's picture was loaded with, so
    // picture and hit area agree on the key.
    if ((item.itemFlags & kViewItemMask) != 0) container->setMaskFromImage(0, item.imageParam);
    setItemSounds(item, *container);
    return container;
}

// Deals with an item's related pictures in two ways. A kind from 0 up to the number of billboards
// is bound to the widget, and kind -1 is copied into its target layer right now; other kinds are
// passed over. The target must exist already, which is why createLayers makes the layers before it
// places items.
void PelorinSelectView::drawRelations(const PelorinSelectItemProp& item, FCLayerSelectItem* widget,
                                      LocalHolder& holder) {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr) return;
    for (const auto& r : item.relations) {
        if (!PelorinSystem::isRelativeScriptFile(r->imageFile.getText())) continue;
        const int layer = owner_.cmdLid2lid(r->targetLid);
        // A bound relation leaves before the condition below is looked at; the condition counts
        // for kind -1 alone.
        if (r->kind >= 0 && r->kind < FCLSIBillboard::kBillboards) {
            bindRelation(*r, layer, widget);
            continue;
        }
        if (r->kind != -1) continue;
        if (!r->condition.isEmpty() && !owner_.liteCheckConditionEngine(r->condition, holder)) continue;
        // Blended only onto a full-colour layer with the variant flag.
        const PictureMode mode = (r->flags & PelorinSelectItemProp::RelateParam::kVariant) != 0 ? kPictureBlend
                                                                                               : kPictureAlpha;
        // value1 and value2 are the size to copy, by drawPicture's rules: 0 takes the whole side
        // and a negative number divides it.
        drawPicture(layer, r->imageFile.getText(), r->x, r->y, 0, 0, r->value1, r->value2, false, false, mode);
    }
}

void PelorinSelectView::bindRelation(const PelorinSelectItemProp::RelateParam& r, int layer,
                                     FCLayerSelectItem* widget) {
    using Relate = PelorinSelectItemProp::RelateParam;
    // A widget that is no billboard cannot show a bound relation, which is then dropped without a
    // report.
    auto* billboard = dynamic_cast<FCLSIBillboard*>(widget);
    FCLayerViewport* viewport = mainViewport();
    if (billboard == nullptr || viewport == nullptr || layer < 0) return;
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return;
    // The pairs are the frames' corners; a popup has one frame at (0, 0).
    std::vector<int> frames;
    // The pairs are flattened into x, y, x, y: (0, 0) and (32, 0) become 0, 0, 32, 0 with a count
    // of 2. The count is of frames, not of numbers.
    for (const auto& [a, b] : r.pairs) {
        frames.push_back(a);
        frames.push_back(b);
    }
    const int count = r.pairs.empty() ? 1 : static_cast<int>(r.pairs.size());
    const int width = r.kind == 0 ? 0 : r.value1;
    const int height = r.kind == 0 ? 0 : r.value2;
    // The target layer is moved and shown only with flag 0x40; a popup
    // goes to its own place with flag 0x80.
    const bool ownPlace = r.kind == 0 && (r.flags & Relate::kUsePop) != 0;
    // The frame list is a local vector, so its pointer is good only during this call. The surface
    // belongs to the layer, which is one reason why destroyLayers clears the items before it
    // releases the layers.
    billboard->set(r.kind, &viewport->getLayer(layer)->getSurface(), r.x, r.y, false, r.imageFile.getText(), width,
                   height, count, frames.empty() ? nullptr : frames.data(), (r.flags & Relate::kVariant) != 0,
                   (r.flags & Relate::kUseLayer) != 0 ? layer : -2, ownPlace ? r.popX : FCLSIBillboard::kUnset,
                   ownPlace ? r.popY : FCLSIBillboard::kUnset);
}

// Copies part of a picture file into a layer that is in use; a negative or unused layer is skipped
// before the file is read. x and y are the place in the layer, sx and sy the top left in the
// picture, and w and h follow the size rules below.
void PelorinSelectView::drawPicture(int layer, const char* file, int x, int y, int sx, int sy, int w, int h, bool columns,
                                    bool rows, PictureMode mode) {
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr || layer < 0 || !viewport->isLayerInUse(layer)) return;
    UxLayerSurface picture;
    try {
        if (!picture.load(0, file, 0, 0, nullptr)) return;
    } catch (const Diagnostic&) {
        // A picture that does not load draws nothing.
        return;
    }
    // For a picture 120 wide, w 0 takes 120, w 40 takes 40 and w -4 takes 30. When columns are
    // counted, w 4 takes 30, and a count of 0 or less takes the full 120.
    const int pw = picture.width();
    const int ph = picture.height();
    // A width of 0 is the picture's; a negative one, or one that counts
    // columns, divides it.
    if (columns)
        w = w > 0 ? pw / w : pw;
    else if (w == 0)
        w = pw;
    else if (w < 0)
        w = pw / -w;
    // The height follows the same rules as the width. The division drops the rest: a third of 100
    // is 33.
    if (rows)
        h = h > 0 ? ph / h : ph;
    else if (h == 0)
        h = ph;
    else if (h < 0)
        h = ph / -h;
    // The lock is taken after the file is loaded and measured, so the viewport is not held up by
    // the disk. It must cover the copying and the invalidate below.
    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* target = viewport->getLayer(layer);
    UxLayerSurface& surface = target->getSurface();
    // With alpha on both sides the picture keeps its alpha; otherwise it
    // is blitted opaque.
    FCVSurface* from = picture.alphaSurface();
    FCVSurface* to = surface.alphaSurface();
    const bool alpha = mode != kPictureOpaque && from != nullptr && to != nullptr;
    // Blending needs a 24-bit target besides alpha on both sides; without that, the blend mode
    // falls back to the plain copy. A blend writes into the colour surface, while the copy below
    // also replaces the target's alpha.
    if (alpha && mode == kPictureBlend && surface.surface24() != nullptr) {
        picture.blend(*surface.surface24(), x, y, sx, sy, w, h, FCLayerSurface::kOpaqueLevel, -2);
    } else {
        picture.blt(surface, x, y, sx, sy, w, h, -2);
        // The alpha is copied over the same rectangle as the colours and without a key, so that
        // fully transparent values arrive too and no old alpha remains under the new picture.
        if (alpha) from->blt(*to, x, y, sx, sy, w, h, FCVSurface::kNoKey);
    }
    target->invalidate(nullptr);
}

// Makes a layer's items and puts them in place: show condition, widget, matrix cell, relations,
// focus text, attaching. The containers end up in the given manager, including those whose layer
// is not in use, which stay unattached. With own set, the items are the view's own: they may
// report focus for the thumbnails, and the matrix register is written.
void PelorinSelectView::placeItems(const PelorinLayerProp& def, int layer, int dx, int dy, LocalHolder& holder,
                                   SelectItemManager& into, bool own, ItemStrips& strips) {
    FCLayerViewport* viewport = mainViewport();
    int cell = 0;
    // Cells used up by hidden items are counted apart, so that the register gets the others. With
    // the hidden-cell flag, a shown, a hidden and a shown item in the matrix use cells 0, 1 and 2,
    // and the register gets 3 - 1 = 2. Without the flag the third item moves up to cell 1 and the
    // register still gets 2.
    int hiddenCells = 0;
    for (const auto& item : def.items) {
        if (item->kindCode == PelorinSelectItemProp::kNone) continue;
        if (!owner_.liteCheckConditionEngine(item->showCondition, holder)) {
            if ((def.matrixFlags & kViewMatrixHiddenCell) != 0 && item->x == PelorinLayerProp::kUnset) {
                ++cell;
                ++hiddenCells;
            }
            continue;
        }
        std::unique_ptr<SystemServices::SelectItem> container = makeItem(*item, holder, strips);
        int x = item->x;
        int y = item->y;
        // The cell is taken before the null check below: an item that could not be made leaves a
        // gap, and the items after it keep their places.
        if (def.matrixPosition(cell, x, y)) ++cell;
        if (container == nullptr) continue;
        if ((own && thumbnailsOnHover()) || hoverReports_) viewReportsFocus(container->getItem());
        drawRelations(*item, container->getItem(), holder);
        // A message lid of -2 means no focus text. The text goes to another layer's text area,
        // which exists by now because createLayers makes the areas in an earlier pass, even for
        // layers defined after this one.
        if (viewport != nullptr && item->messageLid != -2) {
            const int messageLayer = owner_.cmdLid2lid(item->messageLid);
            if (messageLayer >= 0 && viewport->isLayerInUse(messageLayer)) {
                FCLayerSurface* surface = viewport->getLayer(messageLayer);
                if (surface->getPrintArea() != nullptr && surface->getPrintArea()->textArea() != nullptr)
                    container->setMessage(surface->getPrintArea()->textArea(), viewMessage(item->messageText).getText());
            }
        }
        if (viewport != nullptr && viewport->isLayerInUse(layer)) {
            const int attach = (item->itemFlags & kViewItemOwnAlpha) != 0
                                   ? static_cast<int>(FCLayerSelectItem::kOwnAlphaBlend)
                                   : 0;
            // The whole table of 256 colours is taken over. When several items of a layer carry
            // the flag, the last one attached decides the palette.
            if ((item->itemFlags & kViewItemPalette) != 0) {
                if (const FCVSurface* picture = viewWidgetPicture(container->getItem())) {
                    FCLock hold(viewport->getViewportLock());
                    viewport->getLayer(layer)->setPaletteFrom(*picture, 0, 256);
                }
            }
            // The viewport gets a plain pointer, while the container moves into the manager below.
            // The manager must therefore keep the container for as long as the widget is on the
            // layer.
            viewport->setSelectItem(layer, item->id, container->getItem(), x + dx, y + dy, attach);
            // Disabling goes by layer and item id, so it has to follow the attaching. Here an
            // empty condition means that the item stays enabled.
            if (!item->disableCondition.isEmpty() && owner_.liteCheckConditionEngine(item->disableCondition, holder))
                viewport->disableSelectItem(layer, item->id);
        }
        into.append(std::move(container));
    }
    // The matrix's register, when it names one of the bank.
    if (own && def.matrixFlags != 0 && def.matrixExtra >= 0 && owner_.scenarioPtr() != nullptr &&
        def.matrixExtra < owner_.scenarioPtr()->getReg().getCount())
        holder.setReg(def.matrixExtra, cell - hiddenCells);
}

// Works in passes over the definition's layers. The first makes pictures, palettes, text areas and
// overlays; the second copies the draws; the last places the items. Draws, relations and focus
// texts may name a layer defined later, so merging the passes would lose those. A call while the
// layers exist does nothing.
void PelorinSelectView::createLayers(LocalHolder& holder, bool viewFades, int dx, int dy) {
    if (hasLayers()) return;
    FCLayerViewport* viewport = mainViewport();
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        const int layer = owner_.cmdLid2lid(def->lid);
        if (layer < 0) continue;
        createLayerPicture(*def, layer, viewFades, dx, dy, holder);
        // createLayerPicture may have left the layer unmade, for instance after a failed
        // condition, and then there is no palette to set.
        if (viewport != nullptr && viewport->isLayerInUse(layer)) {
            FCLock hold(viewport->getViewportLock());
            FCLayerSurface* surface = viewport->getLayer(layer);
            for (const IdPalette& p : def->palettes)
                if (p.index >= 0 && p.index <= 255)
                    surface->setPaletteColor(p.index, (p.colour >> 16) & 0xFF, (p.colour >> 8) & 0xFF, p.colour & 0xFF);
        }
        // The text comes after the palettes, so the entries 0 to 2 that a print area sets win over
        // the same entries in the definition.
        createLayerText(*def, layer);
        createLayerOverlay(*def, layer);
    }
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        for (const auto& draw : def->draws) {
            if (!owner_.liteCheckConditionEngine(draw->condition, holder)) continue;
            if (!PelorinSystem::isRelativeScriptFile(draw->imageFile.getText())) continue;
            // An empty source rectangle passes 0 for both sides, which drawPicture reads as the
            // whole picture. With the column or row flag the rectangle's width or height is a
            // number of parts, not pixels.
            drawPicture(owner_.cmdLid2lid(draw->targetLid), draw->imageFile.getText(), draw->x, draw->y,
                        static_cast<int>(draw->source.getLeft()), static_cast<int>(draw->source.getTop()),
                        draw->source.isEmpty() ? 0 : static_cast<int>(draw->source.getWidth()),
                        draw->source.isEmpty() ? 0 : static_cast<int>(draw->source.getHeight()),
                        (draw->flags & DrawProp::kColumns) != 0, (draw->flags & DrawProp::kRows) != 0, kPictureAlpha);
        }
    }
    loadPictures();
    // One numbering for the whole view, so panels on different layers share it as well.
    ItemStrips strips;
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        placeItems(*def, owner_.cmdLid2lid(def->lid), dx, dy, holder, *manager_, true, strips);
    }
    // Set last, when the items are in place; destroyLayers clears the bit again.
    state_ |= kStateLayers;
}

// Undoes createLayers and returns how many items the manager held, or 0 when there were no layers.
// The order matters: loop prints, then items, then layers.
int PelorinSelectView::destroyLayers() {
    // Without layers (never made, or released already) nothing is done.
    if (!hasLayers()) return 0;
    // The looping prints read the definition's texts: they end first.
    if (loopPrintsPage_ >= 0) exitPageLoopPrints(loopPrintsPage_);
    // The items leave their layers before the layers go.
    const int released = manager_->getCount();
    manager_->clear();
    // Without a view there are no layers to release, but the items are gone and the state bit is
    // still cleared.
    if (owner_.view() != nullptr) {
        for (const auto& def : definition_->getLayers()) {
            if (def->lid == PelorinLayerProp::kUndefined) continue;
            const int layer = owner_.cmdLid2lid(def->lid);
            if (layer >= 0) owner_.view()->releaseLayer(layer, true);
        }
    }
    state_ &= ~kStateLayers;
    return released;
}

// Switches focus reports for the items on the view's layers and returns the former setting, so
// that a caller can put it back. The setting is stored even without layers, because placeItems
// reads it for items made later.
bool PelorinSelectView::reportHover(bool on) {
    const bool before = hoverReports_;
    hoverReports_ = on;
    FCLayerViewport* viewport = mainViewport();
    if (viewport == nullptr || !hasLayers()) return before;
    // The panels on the layers now, whoever placed them; the view's own
    // keep reporting for the thumbnails.
    FCLock hold(viewport->getViewportLock());
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        const int layer = owner_.cmdLid2lid(def->lid);
        if (layer < 0 || !viewport->isLayerInUse(layer)) continue;
        const FCLayerSurface* surface = viewport->getLayer(layer);
        // The slots are walked rather than the manager, since items from another manager, such as
        // those of prepareItems, may sit on the same layers.
        for (int item = 0; item < FCLayerSurface::kItemSlots; ++item)
            viewReportsFocus(surface->getSelectItem(item), on);
    }
    // The loop above has switched off the view's own items too, so those are switched on again
    // when the thumbnails depend on them.
    if (!on && thumbnailsOnHover())
        manager_->forEach([](SystemServices::SelectItem& container) { viewReportsFocus(container.getItem()); });
    return before;
}

// Places a further set of the items into a manager of the caller's, without an offset. Layers are
// not made here: on one that is not in use the items are built but not attached. The matrix
// register is left alone, and focus is reported only if reportHover has asked for it.
void PelorinSelectView::prepareItems(LocalHolder& holder, SelectItemManager& manager) {
    ItemStrips strips;
    for (const auto& def : definition_->getLayers()) {
        if (def->lid == PelorinLayerProp::kUndefined) continue;
        placeItems(*def, owner_.cmdLid2lid(def->lid), 0, 0, holder, manager, false, strips);
    }
}
