// The thumbnails and marks of the post blocks, their cache files under the
// user-data folder ("posts\tn\" and the post's id in hexadecimal), the
// automatic font size of a post's text, the scroll bar of the view and the
// enlarged CG of a block.
#include <cstdio>
#include <memory>

#include "animation/UxAnimationSurface.h"
#include "effects/TmAsyncTransform.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/files/FileOps.h"
#include "screens/BlockAreaTable.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

using Item = PelorinSystem::PostBlockItem;

constexpr char kPostThumbnailFolder[] = "posts\\tn\\";
// The name of the thumbnail with id 0, the one not yet given to a post. Stored posts have names
// made of hexadecimal digits alone, so no id can produce this one.
constexpr char kPostThumbnailTemp[] = "temp.gyu";
constexpr char kPostThumbnailExtension[] = ".gyu";
// Appended to the full file name, so "1f.gyu" is first written as "1f.gyu.new" in the same folder.
constexpr char kPostThumbnailNew[] = ".new";
// The block area of the thumbnail.
constexpr int kPostThumbnailArea = 9;
// Frame cells: a scene not read, a scene without a stored thumbnail, a
// plain post of another client, a plain post of this one.
constexpr int kFrameUnread = 0;
constexpr int kFrameNoThumbnail = 1;
constexpr int kFrameOtherClient = 2;
constexpr int kFrameOwnClient = 3;
// Mark types: an answer or quote, a question, a question with answers, a
// post with answers.
constexpr int kMarkReference = 7;
constexpr int kMarkQuestion = 8;
constexpr int kMarkAnsweredQuestion = 9;
constexpr int kMarkAnswered = 5;
// The mark picture's cell of each type (type, cell).
constexpr int kPostMarkCells[][2] = {{6, 0}, {3, 1}, {5, 2}, {7, 3}, {8, 4}, {9, 5}};
// The smallest CG id that makes a thumbnail.
constexpr int kPostFirstCg = 256;
// The font size and line height when no size of the set fits.
constexpr int kPostFallbackFontSize = 12;
// The packed fields of the font size by length.
constexpr int kPostFontLengthLimits = 3;

// The enlarged CG: a full-colour billboard that may be transformed, shown
// at once at level 0, then grown and faded in, shrunk and faded out, on
// transform slot 0.
constexpr int kPostCgBillboardFlags = UxAdvSystem::kBillboardFullColour | 0x8;
constexpr int kPostCgTransformSlot = 0;
constexpr pf::DWORD kPostCgGrowTime = 300;
constexpr pf::ULONG kPostCgFadeInTime = 250;
constexpr pf::DWORD kPostCgShrinkTime = 300;
constexpr pf::ULONG kPostCgFadeOutTime = 300;
// The level fade() brings the enlarged CG to; closing it fades back to 0.
constexpr int kPostCgShown = 16;

// Looks the type up in the pairs above, so type 7 gives cell 3. A type without a pair gives -1,
// which both drawPostMark overloads take as "draw nothing".
int postMarkCell(int type) {
    for (const auto& entry : kPostMarkCells) {
        if (entry[0] == type) return entry[1];
    }
    return -1;
}

// Turns the block's area 9, whose rectangle is relative to the block, into layer coordinates by
// adding the block's position. A block without areas, or with fewer than ten, gives false and
// leaves rect as it was.
bool postThumbnailRect(const PelorinSystem::PostBlock& block, FCRect& rect) {
    if (block.areas == nullptr || block.areas->getCount() <= kPostThumbnailArea) return false;
    rect = block.areas->areas[kPostThumbnailArea].rect;
    rect.offset(block.x, block.y);
    return true;
}

// The picture stretched into the rectangle of the layer's picture.
void postThumbnailDraw(FCVSurface24& picture, UxLayerSurface& layer, const FCRect& rect) {
    const int w = rect.getWidth();
    const int h = rect.getHeight();
    // An empty target or source is dropped here, before a surface of that size is made or
    // stretched.
    if (w <= 0 || h <= 0 || picture.getWidth() <= 0 || picture.getHeight() <= 0) return;
    FCVSurface24 scaled(w, h);
    picture.stretchTo(scaled, 0, 0, w, h);
    scaled.bltToLayer(layer, rect.getLeft(), rect.getTop(), 0, 0, w, h);
}

// Tells whether a usable picture was loaded. A missing file, one that fails to load and one with
// an empty picture all give false, so callers fall back in one way.
bool postThumbnailLoad(FCVSurface24& surface, const char* path) {
    if (!FCFileUty::isFile(path)) return false;
    try {
        surface.load(path, 0, 0);
    } catch (const NotEnoughMemoryException&) {
        // Running out of memory says nothing about the file, so it goes on to the caller instead
        // of counting as a missing thumbnail.
        throw;
    } catch (const Diagnostic&) {
        return false;
    }
    return surface.getWidth() > 0 && surface.getHeight() > 0;
}

// The order of the tests decides the mark: a reference keeps mark 7 even if it is also a question
// or has replies. The question flag counts for posts that are not plain; a plain post with that
// flag and replies gets mark 5. No mark is -1.
int postMarkType(const Item& item) {
    if (item.isReference()) return kMarkReference;
    const bool answered = (item.flags & Item::kFlagHasReplies) != 0;
    if ((item.flags & Item::kFlagQuestion) != 0 && item.getKind() != Item::kKindPlain) {
        return answered ? kMarkAnsweredQuestion : kMarkQuestion;
    }
    return answered ? kMarkAnswered : -1;
}

}  // namespace

// Builds the whole path of a post's thumbnail, 255 giving "ff.gyu" in the thumbnail folder. Id 0
// stands for the temporary file, which the three Tmp methods below share.
void PelorinSystem::createPostThumbnailFilename(FCString& path, pf::INT64 id) const {
    path.clear();
    getFolder(kFolderUserData, path, -1, -1);
    path.append(kPostThumbnailFolder);
    // The folder is asked for on each call, also when the caller merely looks for a file, so
    // writers need no step of their own for it.
    FCFileUty::createFolderFor(path.getText());
    if (id == 0) {
        path.append(kPostThumbnailTemp);
        return;
    }
    // Sixteen digits and the terminator are the most a 64-bit id needs.
    char digits[24];
    // The cast makes a negative id print as its two's complement: -1 becomes sixteen f digits,
    // without a sign.
    std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(id));
    path.append(digits);
    path.append(kPostThumbnailExtension);
}

// Tries the stored file first and otherwise makes the thumbnail from the CG and stores it for the
// next call. The caller must give the surface its size beforehand, because the CG is stretched to
// exactly that size.
bool PelorinSystem::getPostThumbnail(FCVSurface24& surface, pf::INT64 id, int cg) {
    FCString path;
    createPostThumbnailFilename(path, id);
    if (postThumbnailLoad(surface, path.getText())) return true;
    // With no stored file, an id below 256 has no CG to make one from, so the caller has to draw
    // something else.
    if (cg < kPostFirstCg) return false;
    FCVSurface24 picture;
    if (!createCgImage(picture, cg)) return false;
    picture.stretchTo(surface, 0, 0, surface.getWidth(), surface.getHeight());
    // The cache is written beside and renamed into place.
    FCString fresh(path.getText());
    fresh.append(kPostThumbnailNew);
    // A rename that fails removes the side file. The result stays true in either case, since the
    // surface already holds the picture and a missing cache merely means making it again.
    if (UxGyuImage::saveSurfaceWithText(&surface, nullptr, fresh.getText(), 0, 0, nullptr, 0) &&
        pf::MoveFileExA(fresh.getText(), path.getText(), pf::MOVEFILE_REPLACE_EXISTING) == 0) {
        pf::DeleteFileA(fresh.getText());
    }
    return true;
}

// Takes the type as postMarkType gives it: -1 finds no cell and draws nothing, as does a state
// without a mark picture.
void PelorinSystem::drawPostMark(FCVSurface24& target, int type, int x, int y) {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    const int cell = postMarkCell(type);
    if (cell < 0 || state == nullptr || state->markImage == nullptr) return;
    state->markImage->drawCell(target, cell, x, y);
}

// The same lookup as for the 24-bit surface, drawn onto a layer; drawPostThumbnail uses this one.
void PelorinSystem::drawPostMark(UxLayerSurface& target, int type, int x, int y) {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    const int cell = postMarkCell(type);
    if (cell < 0 || state == nullptr || state->markImage == nullptr) return;
    state->markImage->drawCell(target, cell, x, y, false, -2);
}

// Paints one block in a fixed order: the layer's ground is kept, the content is chosen by the kind
// of post, the mark goes on top and the rectangle is invalidated once at the end. The position
// comes from the block itself, not from the two unnamed parameters.
void PelorinSystem::drawPostThumbnail(int layer, int /*x*/, int /*y*/, PostBlock& block) {
    FCRect rect;
    if (!postThumbnailRect(block, rect) || view() == nullptr) return;
    UxLayerSurface* surface = view()->getLayerSurface(layer);
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (surface == nullptr || state == nullptr) return;
    // The copy must be taken before anything is drawn below, because empty blocks are restored
    // from it. It is kept for one layer at a time and taken anew when another layer is drawn.
    if (state->thumbnailGround == nullptr || state->thumbnailGroundLayer != layer) {
        state->thumbnailGround = std::make_unique<UxLayerSurface>(*surface);
        state->thumbnailGroundLayer = layer;
    }
    // Without a frame picture the rectangle keeps what it showed before; the mark is still drawn
    // afterwards.
    auto frame = [&](int cell) {
        if (state->frameImage == nullptr) return;
        state->frameImage->drawCell(*surface, cell, rect.getLeft(), rect.getTop(), false, -2);
    };
    const Item* item = block.item;
    const int kind = item != nullptr ? item->getKind() : -1;
    if (item == nullptr) {
        // An empty block shows the layer's own picture, as around it.
        state->thumbnailGround->blt(*surface, rect.getLeft(), rect.getTop(), rect.getLeft(), rect.getTop(),
                                    rect.getWidth(), rect.getHeight(), -2);
    } else if (item->id < 0 && (kind == Item::kKindScene || kind == Item::kKindCg)) {
        // A scene or CG with a negative id is filled with 0 without a look at the thumbnail files.
        surface->fill(0, &rect, nullptr);
    } else if (kind == Item::kKindScene) {
        // Checked ahead of the file, so a stored thumbnail stays hidden as long as its scene is
        // unread.
        if (!postIsShowMessage(item->messageId)) {
            frame(kFrameUnread);
        } else {
            FCString path;
            createPostThumbnailFilename(path, item->id);
            FCVSurface24 stored;
            if (postThumbnailLoad(stored, path.getText())) {
                postThumbnailDraw(stored, *surface, rect);
            } else {
                frame(kFrameNoThumbnail);
            }
        }
    } else if (kind == Item::kKindCg) {
        // Sized to the block's area because getPostThumbnail stretches a newly made picture to the
        // surface it is given.
        FCVSurface24 thumbnail(rect.getWidth(), rect.getHeight());
        if (getPostThumbnail(thumbnail, item->id, item->contentId)) {
            // The mask goes into this copy after getPostThumbnail has written the cache, so the
            // file keeps the unmasked picture and the mask disappears once the CG has been shown.
            if (!postIsShowCg(item->contentId) && state->frameMask != nullptr) {
                state->frameMask->stretchTo(thumbnail, 0, 0, thumbnail.getWidth(), thumbnail.getHeight());
            }
            postThumbnailDraw(thumbnail, *surface, rect);
        } else {
            surface->fill(0, &rect, nullptr);
        }
    } else if (kind == Item::kKindPlain) {
        // The client name has to agree in length as well as in the string comparison; any other
        // name gets the other client's frame.
        const bool own = item->clientName.getLength() == state->client.getLength() &&
                         item->clientName == state->client;
        frame(own ? kFrameOwnClient : kFrameOtherClient);
    } else {
        surface->fill(0, &rect, nullptr);
    }
    // Drawn last, since the mark starts at the same corner as the frame or picture and would be
    // covered by it.
    if (item != nullptr) drawPostMark(*surface, postMarkType(*item), rect.getLeft(), rect.getTop());
    surface->invalidate(&rect);
}

// Picks size and line height from packed words: the low byte is a length limit, the next the line
// height, the third the size. A word 0x141832 means size 20 and line height 24 for texts shorter
// than 50. Without a state both results are 0.
int PelorinSystem::getPostFontSize(const FCString& text, int& lineHeight) const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    lineHeight = 0;
    if (state == nullptr) return 0;
    const pf::DWORD length = static_cast<pf::DWORD>(text.getLength());
    // The word after the three limited ones serves texts that reach none of the limits; its own
    // low byte is not looked at.
    pf::DWORD word = state->fontSizeByLength[kPostFontLengthLimits];
    for (int n = 0; n < kPostFontLengthLimits; ++n) {
        // The limit is exclusive and the first match wins, so the words must stand in ascending
        // order of limit. A limit of 0 matches no text, which skips an unused word.
        if ((state->fontSizeByLength[n] & 0xFF) > length) {
            word = state->fontSizeByLength[n];
            break;
        }
    }
    lineHeight = static_cast<int>((word >> 8) & 0xFF);
    return static_cast<int>((word >> 16) & 0xFF);
}

// Works in two ways: by the text's length through getPostFontSize, or, when the state has a list
// of sizes, by laying the text out in one size after another until it fits.
void PelorinSystem::setPostFontSize(scobjPrintArea& area, const FCString& text) {
    FCPrintArea* print = area.getArea();
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    if (print == nullptr || state == nullptr) return;
    if (!isAutoSelectPostFontSize()) {
        int lineHeight = 0;
        const int size = getPostFontSize(text, lineHeight);
        // A layout without sizes by length keeps the area's font.
        if (size > 0) print->setFont(size, -1, -1, -1, -1, nullptr);
        if (lineHeight > 0) print->setLinePitch(lineHeight);
        return;
    }
    for (const PelorinSocialState::FontSize& entry : state->fontSizes) {
        // A size of 0 or less ends the list early.
        if (entry.size <= 0) break;
        print->setFont(entry.size, -1, -1, -1, -1, nullptr);
        if (entry.lineHeight > 0) print->setLinePitch(entry.lineHeight);
        int extent[2] = {0, 0};
        // A false result means the text fits. The font and line pitch just set stay in force, so
        // the order of the list decides which fitting size is used.
        if (!print->measureLayout(text.getText(), 1, extent)) return;
    }
    print->setFont(kPostFallbackFontSize, -1, -1, -1, -1, nullptr);
    print->setLinePitch(kPostFallbackFontSize);
}

// Makes the bar once; a second call changes nothing until socialDestroySlider has run.
void PelorinSystem::socialCreateSlider(PelorinSelectView& view, int blockLayer) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr || state->scrollBar != nullptr) return;
    const int total = static_cast<int>(state->viewPosts.size());
    const int blocks = debug_.printPostCount;
    // The length is never below the number of blocks: 3 posts in 5 blocks give 5, 25 posts give
    // 25.
    const int size = blocks < total ? total : blocks;
    // Owned here until the view has accepted it, so a refused bar is destroyed on return and the
    // state stays without one.
    auto bar = std::make_unique<FCLSIVScrollBar>(size, blocks);
    // A view whose layout gives the bar no place or no knob shows none.
    if (!view.attachBacklogSlider(*bar, size, 0)) return;
    // Stored before the resize, which finds the bar through the state.
    state->scrollBar = std::move(bar);
    socialResizeSlider(blockLayer);
}

// Fits the bar to the present number of posts and puts it back to 0, so a scroll position is lost
// here.
void PelorinSystem::socialResizeSlider(int /*blockLayer*/) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr || state->scrollBar == nullptr) return;
    FCLSIVScrollBar& bar = *state->scrollBar;
    const int total = static_cast<int>(state->viewPosts.size());
    const int blocks = debug_.printPostCount;
    const bool fits = blocks >= total;
    // The last value is the first post of the last full page: 25 posts in 5 blocks give 0 to 20.
    // When they all fit, 0 is the one value left.
    bar.setRange(0, fits ? 0 : total - blocks, 0, false);
    bar.resize(fits ? blocks : total, blocks);
    bar.setValue(0, false);
    if (fits) {
        // Disabled just when it is enabled, and enabled below until the bar reports it, so the
        // result holds even if the bar counts its disable calls.
        if (bar.isEnabled()) bar.disable();
    } else {
        while (!bar.isEnabled()) bar.enable();
    }
}

void PelorinSystem::socialDestroySlider() {
    if (PelorinSocialState* state = PelorinSocialState::of(*this)) state->scrollBar.reset();
}

// Grows the CG out of the block's thumbnail, waits and shrinks it back, all before it returns. The
// layer is overwritten and removed at the end, so it must be one the caller can spare.
void PelorinSystem::socialViewCg(int blockNumber, int layer, int cg) {
    const PostBlock* block = getPrintPost(blockNumber);
    // A CG that has not been shown yet cannot be opened from a post.
    if (block == nullptr || cg < kPostFirstCg || !postIsShowCg(cg) || !isExistCgFile(cg) || view() == nullptr) return;
    FCRect thumbnail;
    if (!postThumbnailRect(*block, thumbnail) || !scobjLayerViewport::isLayerIndex(layer)) return;
    // The thumbnail's place on the screen: the block layer's own place added.
    FCRect place;
    view()->getLayerRect(place, block->layer);
    // A block at (40, 100) with its area at (10, 5), on a layer placed at (300, 0), gives (350,
    // 105).
    thumbnail.offset(place.getLeft(), place.getTop());

    billboard(layer, cg, 0, 0, 0, kBillboardAtOnce, 0, -1, kPostCgBillboardFlags, 0, 0, 0, -1, -1, 0, 0);
    FCLayerViewport* viewport = view()->getViewport();
    FCRect picture;
    // The billboard call gives no result here, so the layer itself is asked whether the picture
    // arrived before its size is used.
    if (viewport == nullptr || !viewport->isLayerInUse(layer) || !view()->getLayerRect(picture, layer)) return;
    // The whole picture is the source at both ends of each transform; what changes is the
    // rectangle it is shown in.
    const FCRect source(0, 0, picture.getWidth(), picture.getHeight());
    const FCRect screen(0, 0, viewWidth(), viewHeight());
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    const pf::DWORD placeFlags = TmAsyncTransform::kAnimateScreen | TmAsyncTransform::kNoFinalUpdate;
    // Takes no time: it puts the still invisible picture on the thumbnail, from where the growing
    // starts.
    scheduler.tmInitTransform(kPostCgTransformSlot, layer, 0, 0, 0, placeFlags, source, source, picture, thumbnail);
    scheduler.tmExecTransform(kPostCgTransformSlot, false, false);

    // Grown while it fades in; the fade is the shorter, the transform's end
    // is waited for after it.
    scheduler.tmInitTransform(kPostCgTransformSlot, layer, kPostCgGrowTime, 0, 0, TmAsyncTransform::kAnimateScreen,
                              source, source, thumbnail, screen);
    scheduler.tmExecTransform(kPostCgTransformSlot, true, false);
    fade(layer, kPostCgShown, kPostCgFadeInTime);
    // The same slot is set up again for shrinking, so the growing has to be finished first.
    scheduler.tmExitTransform(kPostCgTransformSlot, true, UxAsyncSubsystem::kTransformJump);

    // Holds the enlarged CG between the two animations.
    scenarioPtr()->wait(-1);

    // The growing transform with its two rectangles exchanged.
    scheduler.tmInitTransform(kPostCgTransformSlot, layer, kPostCgShrinkTime, 0, 0, TmAsyncTransform::kAnimateScreen,
                              source, source, screen, thumbnail);
    scheduler.tmExecTransform(kPostCgTransformSlot, true, false);
    fade(layer, 0, kPostCgFadeOutTime);
    scheduler.tmExitTransform(kPostCgTransformSlot, true, UxAsyncSubsystem::kTransformJump);
    // Removed after the transform has ended, as that still works on this layer.
    removeBillboardEx(layer, 0, 0, nullptr);
}

// Prepares the thumbnail of a post that has no id yet: from the snapshot for quotedId -1, from the
// quoted post's stored thumbnail for 0 and above, and none for other values.
// renameTmpPostThumbnail later gives it to the post.
void PelorinSystem::createTmpPostThumbnail(FCVSurface24& snapshot, pf::INT64 quotedId) {
    // Done before any return, so that a failure below does not leave an earlier picture to be
    // given to the next post.
    deleteTmpPostThumbnail();
    // The first block supplies the size.
    const PostBlock* block = getPrintPost(0);
    FCRect rect;
    if (block == nullptr || !postThumbnailRect(*block, rect) || rect.getWidth() <= 0 || rect.getHeight() <= 0) return;
    FCVSurface24 thumbnail(rect.getWidth(), rect.getHeight());
    if (quotedId == -1) {
        if (snapshot.getWidth() <= 0 || snapshot.getHeight() <= 0) return;
        snapshot.stretchTo(thumbnail, 0, 0, thumbnail.getWidth(), thumbnail.getHeight());
    } else if (quotedId >= 0) {
        FCString quoted;
        // Id 0 would name the temporary file deleted above, so it normally ends here with no
        // thumbnail.
        createPostThumbnailFilename(quoted, quotedId);
        FCVSurface24 stored;
        if (!postThumbnailLoad(stored, quoted.getText())) return;
        stored.stretchTo(thumbnail, 0, 0, thumbnail.getWidth(), thumbnail.getHeight());
    } else {
        return;
    }
    FCString path;
    createPostThumbnailFilename(path, 0);
    FCString fresh(path.getText());
    fresh.append(kPostThumbnailNew);
    // If either the save or the rename fails, the side file is removed and no temporary thumbnail
    // exists.
    if (!UxGyuImage::saveSurfaceWithText(&thumbnail, nullptr, fresh.getText(), 0, 0, nullptr, 0) ||
        pf::MoveFileExA(fresh.getText(), path.getText(), pf::MOVEFILE_REPLACE_EXISTING) == 0) {
        pf::DeleteFileA(fresh.getText());
    }
}

void PelorinSystem::deleteTmpPostThumbnail() {
    FCString path;
    createPostThumbnailFilename(path, 0);
    if (FCFileUty::isFile(path.getText())) pf::DeleteFileA(path.getText());
}

// Moves the temporary thumbnail to the post's own name, replacing a file already there. Without a
// positive id, or without a temporary file, nothing is moved.
void PelorinSystem::renameTmpPostThumbnail(pf::INT64 id) {
    FCString temporary;
    createPostThumbnailFilename(temporary, 0);
    if (id <= 0 || !FCFileUty::isFile(temporary.getText())) return;
    FCString path;
    createPostThumbnailFilename(path, id);
    pf::MoveFileExA(temporary.getText(), path.getText(), pf::MOVEFILE_REPLACE_EXISTING);
}
