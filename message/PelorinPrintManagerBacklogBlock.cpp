// The print manager's block renderer for the layout backlog: history
// entries drawn into the blocks of the backlog page, each on its layer with
// a name and a message rectangle and a voice mark, a block without an entry
// showing no mark. Blocks count entries by their position from the oldest,
// so a page stays right after the history ring has wrapped.
#include "adv/UxAdvSystem.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/BacklogBlockDraw.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// printHistorySub's flag that reduces markup to plain text.
constexpr pf::ULONG kBacklogBlockPlain = 0x1;
// The layer overlay that moves with a block's contents: the overlay the
// backlog screen keeps its text decorations in.
constexpr int kBacklogBlockOverlay = 0;
// Palette entry 0 of a block layer: the transparent key colour.
constexpr pf::BYTE kBacklogKeyGreen = 255;
// The voice item's states: a voiced character, anybody else.
constexpr int kBacklogVoiced = 0;
constexpr int kBacklogUnvoiced = 1;

// A block's whole rectangle on its layer: its name and message rectangles
// at the block's position.
FCRect backlogBlockRect(const BacklogBlock& block) {
    FCRect rect = block.nameRect;
    rect.unite(block.messageRect);
    rect.offset(block.x, block.y);
    return rect;
}

FCRect backlogPlaced(const FCRect& rect, const BacklogBlock& block) {
    FCRect placed = rect;
    placed.offset(block.x, block.y);
    return placed;
}

// A block's layer when it is in use.
FCLayerSurface* backlogLayer(FCLayerViewport* view, int layer) {
    return view != nullptr && view->isLayerInUse(layer) ? view->getLayer(layer) : nullptr;
}

// The layer a block's voice item is attached to: its own, which need not be
// the block's text layer. Null for an item that is not attached (its
// picture was missing).
FCLayerSurface* backlogMarkLayer(FCLayerViewport* view, const FCLayerSelectItem* item) {
    if (view == nullptr || item == nullptr || item->getLayer() == nullptr || item->getIndex() < 0) return nullptr;
    FCLayerSurface* surface = item->getLayer();
    return backlogLayer(view, surface->getIndex()) == surface ? surface : nullptr;
}

// A block's voice item enabled or disabled where it is attached.
void enableBacklogMark(FCLayerViewport* view, const FCLayerSelectItem* item, bool enable) {
    FCLayerSurface* surface = backlogMarkLayer(view, item);
    if (surface == nullptr || surface->isSelectItemEnabled(item->getIndex()) == enable) return;
    if (enable)
        view->enableSelectItem(surface->getIndex(), item->getIndex());
    else
        view->disableSelectItem(surface->getIndex(), item->getIndex());
}

// A block's voice item shown or hidden where it is attached: a block
// without an entry shows no button.
void showBacklogMark(FCLayerViewport* view, const FCLayerSelectItem* item, bool show) {
    FCLayerSurface* surface = backlogMarkLayer(view, item);
    if (surface == nullptr || surface->isSelectItemShown(item->getIndex()) == show) return;
    if (show)
        view->showSelectItem(surface->getIndex(), item->getIndex());
    else
        view->hideSelectItem(surface->getIndex(), item->getIndex());
}

int backlogSectionSlot(const PelorinPrintManager::HistorySections* sections, int cid) {
    if (sections == nullptr) return 0;
    const auto found = sections->find(cid);
    return found == sections->end() ? 0 : found->second;
}

}  // namespace

void PelorinPrintManager::printHistory(int blockCount, BacklogBlockDraw* const blocks, scobjPrintArea& message,
                                       scobjPrintArea& name, pf::ULONG flags, int scroll,
                                       const HistorySections* sections) {
    if (blocks == nullptr || blockCount <= 0 || message.getArea() == nullptr || name.getArea() == nullptr) return;
    const bool full = (flags & kBlockFullRedraw) != 0;
    if (full) {
        BacklogBlockDraw::setItemCount(numberOfItem());
        scroll = 0;
    } else {
        scroll = BacklogBlockDraw::limitScroll(blocks, blockCount, scroll);
        if (scroll == 0) return;
    }
    // The first block's entry, taken before the moves change the blocks.
    const int newest = BacklogBlockDraw::itemCount() - 1;
    const int first = !full && blocks[0].index >= 0 ? blocks[0].index + scroll : newest;
    // "Moved in" tells of this drawing only: a block it does not fill
    // again is drawn.
    for (int i = 0; i < blockCount; ++i) blocks[i].flags &= ~BacklogBlockDraw::kMovedIn;
    if ((flags & kBlockMoveContents) != 0 && scroll != 0) moveBacklogBlocks(blockCount, blocks, scroll);
    int attached = BacklogBlock::kNoLayer;
    for (int i = 0; i < blockCount; ++i) {
        BacklogBlockDraw& block = blocks[i];
        const int layer = block.block != nullptr ? block.block->layer : BacklogBlock::kNoLayer;
        if (layer != attached) {
            attachBacklogLayer(layer, message, name, (flags & kBlockPaletteLayers) != 0);
            attached = layer;
        }
        if (block.block == nullptr || (block.flags & BacklogBlockDraw::kMovedIn) != 0) continue;
        const int position = first - i;
        if (position >= 0 && position <= newest) {
            drawBacklogBlock(block, position, message, name, sections);
        } else {
            emptyBacklogBlock(block, message, name);
        }
    }
    message.getArea()->unbind();
    name.getArea()->unbind();
    keepBacklogPage(blockCount, blocks);
}

void PelorinPrintManager::keepBacklogPage(int blockCount, const BacklogBlockDraw* blocks) {
    backlogPage_.assign(static_cast<std::size_t>(blockCount), FCString());
    for (int i = 0; i < blockCount; ++i) {
        const MessageContainer* entry = blocks[i].block != nullptr ? historyData().getAt(blocks[i].index) : nullptr;
        if (entry != nullptr) backlogPage_[static_cast<std::size_t>(i)] = entry->message();
    }
}

FCString PelorinPrintManager::backlogBlockText(int n) const {
    if (n < 0 || n >= static_cast<int>(backlogPage_.size())) return FCString();
    return backlogPage_[static_cast<std::size_t>(n)];
}

void PelorinPrintManager::moveBacklogBlocks(int blockCount, BacklogBlockDraw* blocks, int scroll) {
    FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    // From the far end, so that no block is overwritten before it is
    // copied.
    const int step = scroll > 0 ? -1 : 1;
    const int from = scroll > 0 ? blockCount - 1 - scroll : -scroll;
    for (int i = from; i >= 0 && i < blockCount; i += step) {
        BacklogBlockDraw& source = blocks[i];
        BacklogBlockDraw& target = blocks[i + scroll];
        if (source.block == nullptr || target.block == nullptr) continue;
        if (source.block->layer == BacklogBlock::kNoLayer || target.block->layer == BacklogBlock::kNoLayer) continue;
        FCLayerSurface* from = backlogLayer(view, source.block->layer);
        FCLayerSurface* to = backlogLayer(view, target.block->layer);
        if (from == nullptr || to == nullptr) continue;
        const FCRect src = backlogBlockRect(*source.block);
        const FCRect dst = backlogBlockRect(*target.block);
        from->getSurface().blt(to->getSurface(), dst.getLeft(), dst.getTop(), src.getLeft(), src.getTop(),
                               src.getWidth(), src.getHeight(), -2);
        FCVSurface* fromOverlay = from->getOverlays().overlayPicture(kBacklogBlockOverlay);
        FCVSurface* toOverlay = to->getOverlays().overlayPicture(kBacklogBlockOverlay);
        if (fromOverlay != nullptr && toOverlay != nullptr) {
            to->getOverlays().drawSurfaceIntoOverlay(kBacklogBlockOverlay, *fromOverlay, dst.getLeft(), dst.getTop(),
                                                     src.getLeft(), src.getTop(), src.getWidth(), src.getHeight());
        }
        to->getSurface().invalidate(&dst);
        target.cid = source.cid;
        target.vid = source.vid;
        target.index = source.index;
        target.flags |= BacklogBlockDraw::kMovedIn;
    }
}

void PelorinPrintManager::attachBacklogLayer(int layer, scobjPrintArea& message, scobjPrintArea& name,
                                             bool paletteLayers) {
    message.getArea()->unbind();
    name.getArea()->unbind();
    FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    FCLayerSurface* surface = backlogLayer(view, layer);
    if (surface == nullptr) return;
    message.getArea()->setLayer(surface, false);
    name.getArea()->setLayer(surface, false);
    if (paletteLayers) return;
    pf::RGBQUAD entries[9] = {};
    entries[0].rgbGreen = kBacklogKeyGreen;
    message.getArea()->getColors(entries, 1, 0);
    surface->getSurface().setPalette(entries, 0, 9);
}

void PelorinPrintManager::emptyBacklogBlock(BacklogBlockDraw& block, scobjPrintArea& message, scobjPrintArea& name) {
    const BacklogBlock& layout = *block.block;
    message.getArea()->setArea(backlogPlaced(layout.messageRect, layout));
    name.getArea()->setArea(backlogPlaced(layout.nameRect, layout));
    message.getArea()->clear(0);
    name.getArea()->clear(0);
    block.cid = -1;
    block.index = -1;
    // Not drawn: the button goes from the block.
    if (block.item != nullptr) block.item->setState(kBacklogUnvoiced, false);
    FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    enableBacklogMark(view, block.item, false);
    showBacklogMark(view, block.item, false);
}

void PelorinPrintManager::drawBacklogBlock(BacklogBlockDraw& block, int position, scobjPrintArea& message,
                                           scobjPrintArea& name, const HistorySections* sections) {
    MessageContainer* entry = historyData().getAt(position);
    if (entry == nullptr) return;
    const BacklogBlock& layout = *block.block;
    FCPrintArea& text = *message.getArea();
    FCPrintArea& label = *name.getArea();
    text.setArea(backlogPlaced(layout.messageRect, layout));
    label.setArea(backlogPlaced(layout.nameRect, layout));
    // A block drawn again shows only its new entry.
    text.clear(0);
    label.clear(0);
    const int slot = backlogSectionSlot(sections, entry->cid());
    text.setColorIndex(slot);
    label.setColorIndex(slot);
    // Each block stands alone: it shows its speaker's name even when the
    // entry before it had the same speaker.
    if (!entry->name().isEmpty()) label.printText(entry->name().getText());
    printHistorySub(&message, entry, kBacklogBlockPlain);

    int cid = entry->cid();
    int state = kBacklogUnvoiced;
    bool voiced = false;
    if (cid >= 0) {
        PelorinCharacterManager* characters = owner_ != nullptr ? PelorinCharacterManager::of(owner_) : nullptr;
        PelorinAdvCharacter* character = characters != nullptr ? characters->chara(cid) : nullptr;
        const bool fileExists = owner_ != nullptr && owner_->isExistVoiceFile(entry->vid());
        if (character != nullptr) {
            state = character->isValidVoice() ? kBacklogVoiced : kBacklogUnvoiced;
            voiced = character->isValidVoice() && fileExists;
        } else {
            voiced = fileExists;
            cid = -1;
        }
    }
    block.vid = entry->vid();
    block.cid = cid;
    block.index = position;
    FCLayerViewport* view = viewport_ != nullptr ? viewport_->getViewport() : nullptr;
    showBacklogMark(view, block.item, true);
    if (block.item != nullptr) block.item->setState(state, true);
    enableBacklogMark(view, block.item, voiced);
}
