// The blocks of the social posting screen: each shows one post of the view
// in the areas of the screen's block layout, with its buttons; the blocks
// are filled from the view, printed and scrolled.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "screens/BlockAreaTable.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"

namespace {

using Item = PelorinSystem::PostBlockItem;
using Block = PelorinSystem::PostBlock;

// The numbered areas of a block.
constexpr int kAreaScreenName = 0;
// These numbers are positions in the layout's area list. print and hitTest count through that
// list, so moving an area there changes what is shown in it.
constexpr int kAreaText = 1;
constexpr int kAreaTime = 2;
constexpr int kAreaClient = 3;
constexpr int kAreaLink = 4;
constexpr int kAreaHashtags = 5;
// The positions 6 to 8 have no constant. print leaves a rectangle area at one of them blank
// through its default case.
constexpr int kAreaThumbnail = 9;

// setItem makes each item with new and stores this function beside it as itemRelease. The two must
// stay together, which is why scrollPost moves both.
void postBlockRelease(Item* item) { delete item; }

// The lengths are compared first, so memcmp never reads past the shorter text. The comparison is
// exact, so names that differ only in case count as different.
bool postBlockSameBytes(const FCString& a, const FCString& b) {
    return a.getLength() == b.getLength() &&
           std::memcmp(a.getText(), b.getText(), static_cast<std::size_t>(a.getLength())) == 0;
}

// The layout gives the button number for block 0 and each block adds its own index, so 40 in the
// layout is button 43 for block 3. The result is -1 when there is no layout or the layout has no
// such button.
int postBlockButtonId(const Block& block, BlockAreaTable::SpecialItem which) {
    const int id = block.areas != nullptr ? block.areas->specialItems[static_cast<std::size_t>(which)] : -1;
    return id >= 0 ? id + block.index : -1;
}

// A button that the layout lacks is passed over, so callers need not test for it. A value of -1
// leaves the button's value as it is and changes only whether it is enabled.
void postBlockButton(PelorinSystem& system, const Block& block, BlockAreaTable::SpecialItem which, bool enable,
                     int value = -1) {
    const int id = postBlockButtonId(block, which);
    if (id >= 0) Block::setButton(system.view(), block.layer, id, enable, value);
}

// The print area placed on the layer's rectangle and the text printed.
void postBlockPrint(PelorinSystem& system, scobjPrintArea& handle, int layer, const FCRect& rect, const FCString& text,
                    bool atCorner) {
    FCPrintArea* area = handle.getArea();
    if (area == nullptr || system.view() == nullptr) return;
    area->setArea(rect);
    // The two print areas are shared by all blocks, so the rectangle, the offset and the position
    // are set anew before each print. Nothing left from the previous block then shifts this text.
    area->setStartOffset(0, 0);
    if (atCorner) {
        area->setPosition(FCPoint(rect.getLeft(), rect.getTop()));
    } else {
        area->home();
    }
    system.view()->attachPrintArea(layer, &handle);
    handle.print(text.getText(), false);
}

// The text areas' buttons: voice, load, shop and buy.
void postBlockTextButtons(PelorinSystem& system, const Block& block, const Item& item) {
    const PelorinSocialState* state = PelorinSocialState::of(system);
    // A post without a title in its tag counts as one of this title, so the tests below then
    // depend on its numbers alone.
    const bool sameTitle = item.tagTitle.isEmpty() || system.isSocialSameTitle(item.tagTitle);
    const int kind = item.getKind();
    const bool showMessage = system.postIsShowMessage(item.messageId);
    if (item.isReference()) {
        // A reference offers no voice button whatever its kind, and its value goes back to 0. The
        // branches below therefore see only posts that are not references.
        postBlockButton(system, block, BlockAreaTable::kVoice, false, 0);
    } else if (kind == Item::kKindScene || kind == Item::kKindCg || kind == Item::kKindMusic) {
        bool usable = false;
        if (kind == Item::kKindScene) {
            usable = sameTitle && item.messageId >= 0 && showMessage && system.isExistVoiceFile(item.messageId);
        } else if (kind == Item::kKindCg) {
            // CG numbers start at 256, the same limit below which the compose dialog does not
            // offer the current CG. The CG must also be permitted for showing and its file must
            // exist.
            usable = sameTitle && item.contentId >= 256 && system.postIsShowCg(item.contentId) &&
                     system.isExistCgFile(item.contentId);
        } else {
            usable = sameTitle && item.contentId >= 0 && system.isExistMusicFile(item.contentId);
        }
        const int id = postBlockButtonId(block, BlockAreaTable::kVoice);
        FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
        // The button's value is the post's kind. It is written only when it differs from the one
        // held; otherwise -1 goes to postBlockButton and the value stays untouched.
        const bool differs = viewport != nullptr && id >= 0 && viewport->getSelectItemState(block.layer, id) != kind;
        postBlockButton(system, block, BlockAreaTable::kVoice, usable, differs ? kind : -1);
    } else {
        postBlockButton(system, block, BlockAreaTable::kVoice, false);
    }
    // A reference can be loaded only when its kind is a scene. Other posts need just the same
    // title and a message that may be shown.
    const bool loadable = sameTitle && showMessage && !(item.isReference() && kind != Item::kKindScene);
    postBlockButton(system, block, BlockAreaTable::kLoad, loadable);
    bool shop = false;
    if (!item.tagTitle.isEmpty()) {
        shop = sameTitle && !item.scenarioName.isEmpty();
    } else {
        FCString joined;
        item.joinHashtags(joined);
        FCString text(item.text.getText());
        shop = !joined.isEmpty() && text.findOneOf(joined.getText(), FCString::kFromStart) != nullptr &&
               !item.scenarioName.isEmpty();
    }
    // Shop and buy share the test of the post but each needs its own address from the screen's
    // settings. Without the social state both stay disabled.
    const bool store = state != nullptr && !state->storeUrl.isEmpty();
    const bool buy = state != nullptr && !state->buyNowUrl.isEmpty();
    postBlockButton(system, block, BlockAreaTable::kShop, store && shop);
    postBlockButton(system, block, BlockAreaTable::kBuy, buy && shop);
}

// Disables the buttons that print may have enabled for an earlier post, since a block keeps its
// button states after its item is gone. The voice button's value also returns to 0.
void postBlockEmpty(PelorinSystem& system, Block& block) {
    postBlockButton(system, block, BlockAreaTable::kReply, false);
    postBlockButton(system, block, BlockAreaTable::kFollow, false);
    postBlockButton(system, block, BlockAreaTable::kVoice, false, 0);
    postBlockButton(system, block, BlockAreaTable::kLoad, false);
    postBlockButton(system, block, BlockAreaTable::kShop, false);
    postBlockButton(system, block, BlockAreaTable::kBuy, false);
    postBlockButton(system, block, BlockAreaTable::kUrlSource, false);
    postBlockButton(system, block, BlockAreaTable::kUrl, false);
    // The thumbnail is area 9, so the layout needs at least ten areas before that entry may be
    // read.
    if (block.areas == nullptr || block.areas->getCount() <= kAreaThumbnail) return;
    const int target = system.cmdLid2lid(block.areas->areas[kAreaThumbnail].lid);
    // As in print, only a result below -1 is refused, so -1 itself is passed on as a layer. The
    // block holds no item here, and that is what tells the drawing apart from a filled block's.
    if (target >= -1) system.drawPostThumbnail(target, 0, 0, block);
}

}  // namespace

void PelorinSystem::PostBlockItem::setItem(PostBlock& block, UxSocialClient::PostItem& post, const FCString& titleId) {
    // A block that already shows this post keeps its item, so filling the same view again builds
    // nothing new. Changes made to a post under the same id are not picked up until the block is
    // released.
    if (block.item != nullptr && block.item->id == post.id) return;
    // The old item is released before item and itemRelease are overwritten, because the block
    // holds the only pointer to it.
    block.releaseItem();
    block.item = new PostBlockItem(post, titleId);
    block.itemRelease = &postBlockRelease;
}

void PelorinSystem::PostBlock::setButton(scobjLayerViewport* view, int layer, int itemId, bool enable, int value) {
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    if (viewport == nullptr) return;
    // The value is set before the enabled state is looked at, so it applies to a disabled button
    // as well. Negative values are skipped.
    if (value >= 0) viewport->setSelectItemValue(layer, itemId, value, 1);
    // The current state is read first so that the viewport is called only when the button really
    // changes.
    const bool enabled = view->existSelectItem(layer, itemId);
    if (enable && !enabled) {
        viewport->enableSelectItem(layer, itemId);
    } else if (!enable && enabled) {
        viewport->disableSelectItem(layer, itemId);
    }
}

// Gives the index of the first area that contains the point, or -1. Only areas on the block's own
// layer are tested, because the point is made relative to that layer's rectangle.
int PelorinSystem::PostBlock::hitTest(PelorinSystem& system, int x, int y) const {
    if (areas == nullptr || system.view() == nullptr) return -1;
    FCRect place;
    system.view()->getLayerRect(place, layer);
    for (int n = 0; n < areas->getCount(); ++n) {
        const BlockArea& area = areas->areas[static_cast<std::size_t>(n)];
        if (system.cmdLid2lid(area.lid) != layer) continue;
        // The layer's corner and then the block's are taken off. With the layer at 100 and the
        // block at 20, x = 130 becomes 10 within the block.
        const int ax = x - place.getLeft() - this->x;
        const int ay = y - place.getTop() - this->y;
        const FCRect& r = area.rect;
        // The right and bottom edges are outside: an area from 5 to 65 takes 5 to 64, so two areas
        // that touch never both claim a point.
        if (r.getLeft() <= ax && ax < r.getRight() && r.getTop() <= ay && ay < r.getBottom()) return n;
    }
    return -1;
}

// The first print area serves only the post's text, whose font size changes from post to post. The
// second prints all other areas and keeps its own size.
void PelorinSystem::PostBlock::print(PelorinSystem& system, scobjPrintArea& first, scobjPrintArea& second) {
    if (item == nullptr) {
        postBlockEmpty(system, *this);
        return;
    }
    if (areas == nullptr || system.view() == nullptr) return;
    for (int n = 0; n < areas->getCount(); ++n) {
        const BlockArea& area = areas->areas[static_cast<std::size_t>(n)];
        const int target = system.cmdLid2lid(area.lid);
        if (target < -1) continue;
        // Area rectangles are relative to the block. With the block at (20, 300), an area from (5,
        // 10) to (205, 40) is printed from (25, 310) to (225, 340).
        const FCRect rect(x + area.rect.getLeft(), y + area.rect.getTop(), x + area.rect.getRight(),
                          y + area.rect.getBottom());
        if (area.kind == BlockArea::kImage) {
            if (UxLayerSurface* surface = system.view()->getLayerSurface(target)) {
                const_cast<BlockArea&>(area).draw(*surface, rect.getLeft(), rect.getTop(), 0);
            }
            continue;
        }
        if (area.kind != BlockArea::kRect) continue;
        switch (n) {
            case kAreaScreenName: {
                postBlockPrint(system, second, target, rect, item->screenName, false);
                const FCString& user = system.getSocialUserName();
                // Reply is disabled only on the logged-in user's own posts. Without a user name it
                // stays enabled.
                postBlockButton(system, *this, BlockAreaTable::kReply,
                                user.isEmpty() || !postBlockSameBytes(user, item->screenName));
                postBlockButton(system, *this, BlockAreaTable::kFollow, true);
                break;
            }
            case kAreaText:
                // The size is chosen from the text, so it must be set before that text is printed.
                system.setPostFontSize(first, item->text);
                postBlockPrint(system, first, target, rect, item->text, false);
                // Voice, load, shop and buy are updated only here. In a layout without a text
                // rectangle they keep the state they had.
                postBlockTextButtons(system, *this, *item);
                break;
            case kAreaTime: postBlockPrint(system, second, target, rect, item->timeText, false); break;
            case kAreaClient:
                postBlockPrint(system, second, target, rect, item->clientName, false);
                postBlockButton(system, *this, BlockAreaTable::kUrlSource, !item->clientUrl.isEmpty());
                break;
            case kAreaLink:
                if (item->links[0].isEmpty()) {
                    postBlockButton(system, *this, BlockAreaTable::kUrl, false);
                } else {
                    postBlockButton(system, *this, BlockAreaTable::kUrl, true);
                    // A link is printed from the corner of its area, where the other texts start
                    // at the print area's home position.
                    postBlockPrint(system, second, target, rect, item->links[0], true);
                }
                break;
            case kAreaHashtags: {
                FCString joined;
                item->joinHashtags(joined);
                postBlockPrint(system, second, target, rect, joined, false);
                break;
            }
            case kAreaThumbnail: system.drawPostThumbnail(target, rect.getLeft(), rect.getTop(), *this); break;
            default: break;
        }
    }
}

void PelorinSystem::clearPrintPost() {
    // Only the items are released; nothing is repainted, so the old posts stay on the screen until
    // printPost runs.
    for (int n = 0; n < debug_.printPostCount; ++n) debug_.printPosts[static_cast<std::size_t>(n)].releaseItem();
    if (PelorinSocialState* state = PelorinSocialState::of(*this)) state->topIndex = 0;
}

// Fills blocks from the view without printing them. The result is the number filled, or -1 without
// blocks or state, -2 for an empty view and -3 for a skip outside it. Blocks beyond the last post
// keep what they held, so scrollPost releases them beforehand.
int PelorinSystem::preparePrintPost(int first, int count, int skip, bool newestFirst) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (debug_.printPostCount <= 0 || state == nullptr) return -1;
    PelorinSocialState::ViewMap& view = state->viewPosts;
    if (view.empty()) return -2;
    if (skip < 0 || skip >= static_cast<int>(view.size())) return -3;
    if (count <= 0) return 0;
    std::vector<UxSocialClient::PostItem*> posts;
    posts.reserve(view.size());
    for (const auto& entry : view) posts.push_back(entry.second);
    // The map runs from the lowest key to the highest. With keys 10, 20 and 30, newest first and a
    // skip of 1, the first block filled gets 20.
    if (newestFirst) std::reverse(posts.begin(), posts.end());
    int filled = 0;
    for (std::size_t at = static_cast<std::size_t>(skip); at < posts.size() && filled < count; ++at) {
        const int block = first + filled;
        if (block < 0 || block >= debug_.printPostCount) break;
        PostBlockItem::setItem(debug_.printPosts[static_cast<std::size_t>(block)], *posts[at], state->titleId);
        ++filled;
    }
    return filled;
}

void PelorinSystem::printPost(scobjPrintArea& first, scobjPrintArea& second, int firstBlock, int count) {
    // The end is worked out from firstBlock before it is raised to 0: from -2 with a count of 5,
    // blocks 0 to 2 are printed. A negative count runs to the last block.
    const int end = count < 0 ? debug_.printPostCount : std::min(debug_.printPostCount, firstBlock + count);
    for (int n = std::max(firstBlock, 0); n < end; ++n) {
        debug_.printPosts[static_cast<std::size_t>(n)].print(*this, first, second);
    }
}

// Moves the shown window by delta posts, down the list for a positive one. Items that stay visible
// are handed from block to block, and only the blocks that became free are filled from the view.
// When the position does not change, nothing is repainted.
void PelorinSystem::scrollPost(int delta, scobjPrintArea& first, scobjPrintArea& second, int printLayer) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr || delta == 0 || debug_.printPostCount <= 0) return;
    const int total = static_cast<int>(state->viewPosts.size());
    const int blocks = debug_.printPostCount;
    const int top = state->topIndex;
    int next = top + delta;
    // Keeps the last block on the last post. With 20 posts, 5 blocks, top 13 and delta 4, next
    // becomes 15 instead of 17. With fewer posts than blocks this goes negative, and the next line
    // makes it 0.
    if (top + delta + blocks > total) next = total - blocks;
    if (next < 0) next = 0;
    auto block = [&](int n) -> PostBlock& { return debug_.printPosts[static_cast<std::size_t>(n)]; };
    // Moves the item (and its release) from one block to another.
    auto move = [&](int to, int from) {
        block(to).releaseItem();
        block(to).item = block(from).item;
        block(to).itemRelease = block(from).itemRelease;
        // The source gives its pointer up without a release, so that one block alone owns the
        // item.
        block(from).item = nullptr;
    };
    // A move of a whole page or more keeps no item, so all blocks are emptied and filled again.
    if (delta >= blocks || delta <= -blocks) {
        if (next == top) return;
        for (int n = 0; n < blocks; ++n) block(n).releaseItem();
        if (next < total) preparePrintPost(0, blocks, next, true);
    } else if (delta < 0) {
        if (next >= top) return;
        const int s = top - next;
        for (int n = blocks - s; n < blocks; ++n) block(n).releaseItem();
        // Runs from the last block down so that each item is taken before its block is
        // overwritten. With 5 blocks and s = 2 the moves are 2 to 4, 1 to 3 and 0 to 2.
        for (int n = blocks - 1; n >= s; --n) move(n, n - s);
        preparePrintPost(0, s, next, true);
    } else {
        if (next <= top) return;
        const int s = next - top;
        for (int n = 0; n < s; ++n) block(n).releaseItem();
        // Runs upward for the same reason, as the items now move to lower blocks.
        for (int n = 0; n < blocks - s; ++n) move(n, n + s);
        // The freed blocks are the last s. With top 13, next 15 and 5 blocks, blocks 3 and 4 are
        // filled from view position 18.
        if (next + blocks - s < total) preparePrintPost(blocks - s, s, next + blocks - s, true);
    }
    state->topIndex = next;
    const int slot = cmdLid2lid(printLayer);
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    // The whole layer is cleared because all blocks are printed again, including those whose item
    // only moved.
    if (viewport != nullptr && slot >= 0) viewport->clearLayer(slot, 0, nullptr, false);
    printPost(first, second, 0, -1);
    if (slot >= 0) asyncSubsystem().update(slot);
}
