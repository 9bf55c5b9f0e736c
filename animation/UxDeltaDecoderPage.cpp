// UxDeltaDecoder: drawing the pages into 8-bit and 32-bit targets.
#include <climits>
#include <cstring>

#include "animation/DeltaPixels.h"
#include "animation/UxDeltaDecoder.h"
#include "foundation/FCHeap.h"
#include "foundation/UxMemoryReader.h"
#include "platform/gdi/Gdi.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

// Walks the records of a loaded delta animation and draws each page into a 32-bit or 8-bit
// surface, which a small wrapper makes look alike. A public call wraps its surface and enters
// decodeInto, which serves the play controls and a pending seek, then has decodeStep run
// decodeRecord. That parses the record at cursor_, sends it to a drawing method by its coding and
// moves the cursor on, or loops or ends. The result is 0 for ended or failed, 1 for going on and 2
// for started over at the block end. Pages build on the picture already in the target, so the same
// surface must be passed from call to call.
constexpr int kDeltaPaletteEntries = 256;
constexpr pf::DWORD kDeltaPaletteBytes = 4 * kDeltaPaletteEntries;
// The keep values of delta data.
constexpr int kKeepZero = 0;
constexpr int kKeepMaskByte = 254;
// The codec's modes: every byte; 0 bytes kept; 254 bytes kept.
constexpr int kLzAll = 0;
constexpr int kLzKeepZero = 1;
constexpr int kLzKeepMaskByte = 2;

}  // namespace

// The surface a page is drawn into: a 32-bit or an 8-bit one.
class UxDeltaDecoder::Target {
public:
    // Exactly one of the two pointers is set, and that choice steers each later branch on full().
    // The surface is not owned, so it must outlive this object, which the entry points ensure by
    // creating it for one call.
    explicit Target(FCVSurface24& surface) : full_(&surface) {}
    explicit Target(FCVSurface& surface) : indexed_(&surface) {}

    FCVSurface24* full() const { return full_; }
    FCVSurface* indexed() const { return indexed_; }
    int width() const { return full_ != nullptr ? full_->getWidth() : indexed_->getWidth(); }
    int height() const { return full_ != nullptr ? full_->getHeight() : indexed_->getHeight(); }
    bool hasBitmap() const { return full_ != nullptr ? full_->hasBitmap() : indexed_->hasBitmap(); }
    // The alpha plane that takes masks: attached and switched on.
    FCVSurface* alpha() const {
        if (full_ != nullptr) return full_->isAlphaEnabled() ? full_->getAlphaSurface() : nullptr;
        return indexed_->isAlphaEnabled() ? indexed_->getAlphaSurface() : nullptr;
    }

private:
    FCVSurface24* full_ = nullptr;
    FCVSurface* indexed_ = nullptr;
};

// ---- Entry points ----

int UxDeltaDecoder::decodePage(FCVSurface24& target) {
    // The two state bits exclude each other and record the kind of target used last. They are set
    // before decoding, so they change even when the call draws nothing.
    setState(kLastTo32, true);
    setState(kLastTo8, false);
    Target into(target);
    return decodeInto(into);
}

int UxDeltaDecoder::decodePage(FCVSurface& target) {
    setState(kLastTo8, true);
    setState(kLastTo32, false);
    Target into(target);
    return decodeInto(into);
}

int UxDeltaDecoder::decodePage(UxLayerSurface& target) {
    switch (target.getKind()) {
    case UxLayerSurface::k8Bit:
        // The cast to the base type picks the overload for 8-bit surfaces, which also sets the
        // state bits. An unknown kind returns 0, the same value as an ended animation, and leaves
        // the state alone.
        return decodePage(static_cast<FCVSurface&>(*target.surface8()));
    case UxLayerSurface::k32Bit:
        return decodePage(static_cast<FCVSurface24&>(*target.surface24()));
    default:
        return 0;
    }
}

void UxDeltaDecoder::decodeFirstFrame(FCVSurface24& target) {
    setState(kLastTo32, true);
    setState(kLastTo8, false);
    Target into(target);
    firstFrame(into);
}

void UxDeltaDecoder::decodeFirstFrame(FCVSurface& target) {
    setState(kLastTo8, true);
    setState(kLastTo32, false);
    Target into(target);
    firstFrame(into);
}

void UxDeltaDecoder::firstFrame(Target& target) {
    // The block end ends this mode.
    const int limit = walkLimit();
    // While this mode is on, decodeInto ignores the play controls and passBlockEnd does not loop.
    // A drawn snapshot or the block end switches it off, which ends the loop below.
    setState(kFirstFrameMode, true);
    for (int step = 0; isFirstFrameMode() && step < limit; ++step) {
        if (decodeInto(target) == 0) break;
    }
    // Needed for the exits that leave the mode on, such as a failed record or the step limit.
    // Otherwise the next normal call would still run as a first-frame call.
    setState(kFirstFrameMode, false);
}

void UxDeltaDecoder::decodeToEnd(FCVSurface24& target) {
    const int limit = walkLimit();
    // With this bit set, passBlockEnd ends at the block end even when looping is on, so the loop
    // below gets its 0 there instead of starting over.
    setState(kRunToEnd, true);
    for (int step = 0; step < limit; ++step) {
        if (decodePage(target) == 0) break;
    }
    setState(kRunToEnd, false);
}

// ---- The walk ----

int UxDeltaDecoder::decodeInto(Target& target) {
    if (data_ == nullptr) return 0;
    // Stopped reports 0 like an end, while paused reports 1 with the target untouched, so a caller
    // that goes on until 0 does not take a pause for the end.
    if (!isFirstFrameMode() && options_.playControls) {
        if (isStopped()) return 0;
        if (isPaused()) return 1;
    }
    // The seek draws the pages before the wanted one, and the decodeStep after it draws the wanted
    // page itself. A seek that runs into the end returns 0, and no further page is tried.
    if (seekMode() != 0 && seekInto(target) == 0) return 0;
    return decodeStep(target, true);
}

int UxDeltaDecoder::seekInto(Target& target) {
    const int pages = static_cast<int>(header_.pages);
    // Two kinds of request share this method: jumpTarget_ is compared with pageIndex_, seekTarget_
    // with the running count processed_. A seekTarget_ of 0 or more goes first and leaves a jump
    // waiting.
    if (seekTarget_ < 0) {
        const int wanted = jumpTarget_;
        // The request is cleared before the walk, so it is served once, even if the walk fails or
        // the target is out of range.
        jumpTarget_ = -1;
        if (wanted >= pages) return 1;
        // Pages can only be applied forwards, so a target behind the current page means starting
        // again and drawing up to it.
        if (wanted < pageIndex_) rewind(false);
        return advanceTo(target, wanted, true);
    }
    const bool fromStart = isSeekFromStart();
    // The flag bit is taken out of the number before it is compared with processed_.
    const int wanted = seekTarget_ & ~kSeekFromStart;
    seekTarget_ = -1;
    if (fromStart) {
        rewind(false);
    } else {
        if (wanted >= pages) return 1;
        if (wanted < processed_) rewind(false);
    }
    return advanceTo(target, wanted, false);
}

int UxDeltaDecoder::advanceTo(Target& target, int wanted, bool byPageIndex) {
    // At most one pass over the records: a target the pass does not reach
    // ends the seek where the pass ended.
    const int limit = walkLimit();
    // This must stay a reference: decodeStep moves the member, and a copy would never reach the
    // wanted value.
    const int& count = byPageIndex ? pageIndex_ : processed_;
    // Stops with the wanted page still undrawn. With pageIndex_ at 5 and wanted at 8, and no loop
    // sections between, pages 5, 6 and 7 are drawn here and the caller draws 8.
    for (int step = 0; count < wanted && step < limit; ++step) {
        const int result = decodeStep(target, true);
        if (result == 0) return 0;
        // The walk has started over at the block end, so going on would only draw the same pages
        // again.
        if (result == 2) break;
    }
    return 1;
}

int UxDeltaDecoder::decodeStep(Target& target, bool mayLoop) {
    // A palette page does not use up a frame of an 8-bit target: the pages
    // after it are drawn in the same call.
    const int limit = passRecords_ + 1;
    bool palette8 = false;
    int result = decodeRecord(target, mayLoop, palette8);
    // Palette, palette, raw page gives one call for an 8-bit target, but three for a 32-bit one,
    // where palette8 stays false. The limit ends a loop section made of palette pages alone, which
    // could otherwise keep this going.
    for (int step = 0; result == 1 && palette8 && step < limit; ++step) {
        result = decodeRecord(target, mayLoop, palette8);
    }
    return result;
}

int UxDeltaDecoder::fail() {
    // A broken record looks like a normal end to the caller. The cursor has not moved past it.
    ended_ = true;
    return 0;
}

int UxDeltaDecoder::decodeRecord(Target& target, bool mayLoop, bool& palette8) {
    palette8 = false;
    // Taken before the page is counted and the indexes move, so a loop that starts here gets the
    // position of this page and not of the one after it.
    const Mark mark{cursor_, pageIndex_, lastPageIndex_, processed_};
    UxMemoryReader reader(data_, dataSize_);
    reader.seek(static_cast<int>(cursor_), UxMemoryReader::kFromStart);
    PageRecord record;
    if (!parseRecord(reader, record)) return fail();
    // putColour and putMask take the rectangle from page_, not from a parameter, so it must be set
    // before drawPage.
    page_ = record;
    if (record.isBlockEnd()) return passBlockEnd(target, mayLoop);
    // The colour data follow the record header, then come the mask data, then the next record.
    // With the reader at 100, a size of 40 and a mask size of 10, the mask starts at 140 and the
    // next record at 150.
    const pf::BYTE* colour = data_ + reader.position();
    const pf::BYTE* mask = colour + record.size;
    const pf::DWORD next = reader.position() + record.size + record.maskSize;
    // A page without update draws nothing and is left out of drawnPages_, but it still counts as a
    // page and its loop marks still work.
    if ((record.flags & kPageNoUpdate) == 0) {
        const Drawn drawn = drawPage(target, record, colour, mask, palette8);
        if (drawn == Drawn::kFailed) return fail();
        // Returns before the page is counted or the cursor moves, so the next normal call draws
        // this snapshot again as its own page.
        if (drawn == Drawn::kFirstFrame) return 1;
        ++drawnPages_;
    }
    countPage();
    const bool loopEnd = (record.flags & kPageLoopEnd) != 0;
    const bool loopStart = record.loopCount() > 0;
    // If the recorded start is this very page, its end mark belongs to the loop before, which is
    // already over, so loopBack must not be called for it.
    if (loopEnd && loopStart) {
        // "}{": ends the running loop and starts the next.
        if (loopStart_.cursor != mark.cursor && loopBack()) return 1;
        setLoopStart(mark, record);
    } else if (loopEnd) {
        // When loopBack succeeds, the step to the next record below must be skipped, or it would
        // overwrite the position gone back to.
        if (loopBack()) return 1;
    } else if (loopStart) {
        setLoopStart(mark, record);
    }
    lastPageIndex_ = pageIndex_;
    ++pageIndex_;
    cursor_ = next;
    return 1;
}

int UxDeltaDecoder::passBlockEnd(Target& target, bool mayLoop) {
    countPage();
    // Ends the first-frame walk without setting ended_, so this alone does not mark the animation
    // as finished.
    if (isFirstFrameMode()) {
        setState(kFirstFrameMode, false);
        return 0;
    }
    // The request is used up only where a loop would have followed. It therefore holds for one
    // end, and later ends loop again.
    if (isLooping() && mayLoop && stopAtEnd_) {
        // The owner asked for this end in place of the loop.
        stopAtEnd_ = false;
        ended_ = true;
        return 0;
    }
    if (!isLooping() || !mayLoop || (state_ & kRunToEnd) != 0) {
        // The cursor stays here: later calls end here again.
        ended_ = true;
        return 0;
    }
    rewind(true);
    // Looping is barred for this one step. A file whose first record is the block end would
    // otherwise rewind and call itself without end; here the second block end returns 0.
    if (decodeStep(target, false) == 0) {
        ended_ = true;
        return 0;
    }
    return 2;
}

// ---- Pages by coding ----

UxDeltaDecoder::Drawn UxDeltaDecoder::drawPage(Target& target, const PageRecord& record, const pf::BYTE* colour,
                                               const pf::BYTE* mask, bool& palette8) {
    switch (record.coding()) {
    case kLz:
        return drawLzDirect(target, record, colour, mask);
    case kSnapshotLz:
    case kSnapshotRaw: {
        // Set before drawing, so it tells that a snapshot was met, not that it was drawn.
        hasSnapshot_ = true;
        const Drawn drawn = drawSnapshot(target, record, colour, mask);
        if (drawn != Drawn::kPage || !isFirstFrameMode()) return drawn;
        // The first picture is complete; the cursor stays at this page.
        setState(kFirstFrameMode, false);
        return Drawn::kFirstFrame;
    }
    case kPalette:
        return drawPalette(target, record, colour, palette8);
    case kZeroRun:
        // Never written: passed by its sizes.
        return Drawn::kPage;
    default:
        return drawRaw(target, record, colour, mask);
    }
}

void UxDeltaDecoder::targetRect(const PageRecord& record, int& x, int& y, int& w, int& h) const {
    x = static_cast<int>(record.x) + offsetX_;
    y = static_cast<int>(record.y) + offsetY_;
    w = static_cast<int>(record.w);
    h = static_cast<int>(record.h);
}

// Built anew from an offset into data_, where 0 stands for no palette, so the result is null until
// one is known.
const pf::BYTE* UxDeltaDecoder::paletteEntries() const { return palette_ != 0 ? data_ + palette_ : nullptr; }

// Data bytes of this value leave the target as it is. In alpha-only files 0 is a value to be
// written, so 254 marks the unchanged bytes instead.
int UxDeltaDecoder::deltaKeep() const { return isAlphaOnly() ? kKeepMaskByte : kKeepZero; }

// keep8 matters only for an 8-bit target; the two calls for 32-bit targets do not take it.
void UxDeltaDecoder::putColour(Target& target, const pf::BYTE* data, bool bottomUp, int keep8) {
    DeltaPixels::Block block{};
    targetRect(page_, block.x, block.y, block.w, block.h);
    block.bottomUp = bottomUp;
    if (FCVSurface24* full = target.full()) {
        if (isIndexed()) {
            DeltaPixels::putIndexedPixels(*full, data, block, paletteEntries());
        } else {
            DeltaPixels::putPixels(*full, data, block);
        }
        return;
    }
    // Full-colour data are not drawn into 8 bits this way.
    if (isIndexed()) DeltaPixels::putBytes(*target.indexed(), data, block, keep8);
}

void UxDeltaDecoder::putMask(Target& target, const pf::BYTE* data, bool bottomUp, int keep) {
    FCVSurface* plane = target.alpha();
    // Without a plane that is switched on, the mask is dropped silently and the page still counts
    // as drawn.
    if (plane == nullptr) return;
    DeltaPixels::Block block{};
    targetRect(page_, block.x, block.y, block.w, block.h);
    block.bottomUp = bottomUp;
    DeltaPixels::putBytes(*plane, data, block, keep);
}

// Unpacks into work_, which all calls share: the result holds only until the next call, so colour
// must be put before the mask is unpacked. Null with failed set means bad data or a size beyond
// int; null without it means nothing to unpack or no memory, which callers pass over.
const pf::BYTE* UxDeltaDecoder::decodeLz(std::size_t capacity, const pf::BYTE* in, pf::DWORD length, bool& failed) {
    failed = false;
    if (length > INT_MAX || capacity > INT_MAX) {
        failed = true;
        return nullptr;
    }
    if (capacity == 0) return nullptr;
    if (capacity > workSize_) {
        // Zeroed first, so that a failed allocation does not leave a size on record that the
        // buffer no longer has. The buffer only grows and is reused for smaller pages.
        workSize_ = 0;
        if (!work_.allocate(capacity)) return nullptr;
        workSize_ = capacity;
    }
    auto* out = static_cast<pf::BYTE*>(work_.get());
    const int result = codec_.decode(out, static_cast<int>(capacity), in, static_cast<int>(length), kLzAll);
    if (result == FCCompress::kDecodeFailed) {
        failed = true;
        return nullptr;
    }
    // The stream writes every byte up to its end; a short one leaves 0.
    std::memset(out + result, 0, capacity - static_cast<std::size_t>(result));
    return out;
}

UxDeltaDecoder::Drawn UxDeltaDecoder::drawRaw(Target& target, const PageRecord& record, const pf::BYTE* colour,
                                              const pf::BYTE* mask) {
    // Multiplied in 64 bits, so that large sides cannot wrap round to a small product and pass the
    // size check.
    const std::uint64_t pixels = std::uint64_t{record.w} * record.h;
    const bool withMask = (record.flags & kPageMask) != 0;
    // Both sizes are checked before anything is drawn, so a short page leaves the target
    // untouched. At 4 bytes per pixel, a page of 10 by 5 needs 200 colour bytes, and 50 more with
    // a mask.
    if (record.size < pixels * bytesPerPixel() || (withMask && record.maskSize < pixels)) return Drawn::kFailed;
    const bool bottomUp = (record.flags & kPageBottomUp) != 0;
    putColour(target, colour, bottomUp, deltaKeep());
    if (withMask) putMask(target, mask, bottomUp, kKeepMaskByte);
    return Drawn::kPage;
}

UxDeltaDecoder::Drawn UxDeltaDecoder::drawLzDirect(Target& target, const PageRecord& record,
                                                   const pf::BYTE* colour, const pf::BYTE* mask) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    targetRect(record, x, y, w, h);
    const bool withMask = (record.flags & kPageMask) != 0;
    // Only where the page's rows are whole target rows in the order of
    // memory (bottom-up, no padding) does the data go straight in.
    const bool rows = (record.flags & kPageBottomUp) != 0 && target.hasBitmap() && x == 0 &&
                      w == target.width() && y >= 0 && h > 0 && y + h <= target.height();
    // 8-bit rows are padded to multiples of 4 bytes, so a width of 10 takes 12 bytes and a
    // continuous stream would drift from row to row. 32-bit rows have no padding, so there the
    // width matters only for the 8-bit mask plane.
    const bool direct = target.full() != nullptr ? rows && !isIndexed() && (!withMask || w % 4 == 0)
                                                 : rows && isIndexed() && w % 4 == 0;
    if (!direct) return drawLz(target, record, colour, mask);
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The codec takes its lengths as int, so larger sizes are refused before the casts below.
    if (record.size > INT_MAX || record.maskSize > INT_MAX) return Drawn::kFailed;
    if ((record.flags & kPageStored) != 0) {
        if (record.size < pixels * bytesPerPixel()) return Drawn::kFailed;
        putColour(target, colour, true, deltaKeep());
    } else {
        // In a bottom-up bitmap the lowest row of the page has the lowest address, so unpacking
        // starts there and runs upwards. For y 2 and h 3 that is row 4.
        pf::BYTE* rowsStart = target.full() != nullptr
                                  ? reinterpret_cast<pf::BYTE*>(target.full()->pixelAddress(0, y + h - 1))
                                  : target.indexed()->pixelAddress(0, y + h - 1);
        // The codec itself skips the unchanged bytes, as no buffer stands between it and the
        // picture. The mode must match the value deltaKeep gives for the buffered way.
        const int mode = target.full() != nullptr || !isAlphaOnly() ? kLzKeepZero : kLzKeepMaskByte;
        const int capacity = static_cast<int>(pixels * bytesPerPixel());
        if (codec_.decode(rowsStart, capacity, colour, static_cast<int>(record.size), mode) ==
            FCCompress::kDecodeFailed) {
            return Drawn::kFailed;
        }
    }
    FCVSurface* plane = target.alpha();
    if (!withMask || plane == nullptr) return Drawn::kPage;
    if ((record.flags & kPageMaskStored) != 0) {
        if (record.maskSize < pixels) return Drawn::kFailed;
        putMask(target, mask, true, kKeepMaskByte);
        return Drawn::kPage;
    }
    // The height is compared with the whole target, not the page, because the start address is
    // worked out from the row number y + h - 1.
    if (plane->getWidth() != w || plane->getHeight() != target.height()) {
        // A plane of another size takes the mask through a buffer.
        bool failed = false;
        if (const pf::BYTE* decoded = decodeLz(pixels, mask, record.maskSize, failed)) {
            putMask(target, decoded, true, kKeepMaskByte);
        }
        return failed ? Drawn::kFailed : Drawn::kPage;
    }
    // Unchanged mask bytes are 254 here too, so this gives the plane the same treatment as putMask
    // with kKeepMaskByte.
    const bool decoded = codec_.decode(plane->pixelAddress(0, y + h - 1), static_cast<int>(pixels), mask,
                                       static_cast<int>(record.maskSize),
                                       kLzKeepMaskByte) != FCCompress::kDecodeFailed;
    return decoded ? Drawn::kPage : Drawn::kFailed;
}

UxDeltaDecoder::Drawn UxDeltaDecoder::drawLz(Target& target, const PageRecord& record, const pf::BYTE* colour,
                                             const pf::BYTE* mask) {
    const std::size_t pixels = std::size_t{record.w} * record.h;
    // An empty page is a success, not an error, and still takes its place in the count.
    if (pixels == 0) return Drawn::kPage;
    const bool bottomUp = (record.flags & kPageBottomUp) != 0;
    bool failed = false;
    // Full-colour data are not drawn into 8 bits.
    if (target.full() != nullptr || isIndexed()) {
        // Colour and mask are stored or packed independently, so each has its own flag and its own
        // size check.
        const std::size_t bytes = pixels * bytesPerPixel();
        const pf::BYTE* data = colour;
        if ((record.flags & kPageStored) != 0) {
            if (record.size < bytes) return Drawn::kFailed;
        } else if (const pf::BYTE* decoded = decodeLz(bytes, colour, record.size, failed)) {
            data = decoded;
        } else {
            // A work buffer that cannot be had leaves the page undrawn.
            return failed ? Drawn::kFailed : Drawn::kPage;
        }
        // Must come before the mask is unpacked below, which overwrites the buffer that data may
        // point to.
        putColour(target, data, bottomUp, deltaKeep());
    }
    if ((record.flags & kPageMask) == 0 || target.alpha() == nullptr) return Drawn::kPage;
    if ((record.flags & kPageMaskStored) != 0) {
        if (record.maskSize < pixels) return Drawn::kFailed;
        putMask(target, mask, bottomUp, kKeepMaskByte);
    } else if (const pf::BYTE* decoded = decodeLz(pixels, mask, record.maskSize, failed)) {
        putMask(target, decoded, bottomUp, kKeepMaskByte);
    } else if (failed) {
        return Drawn::kFailed;
    }
    return Drawn::kPage;
}

UxDeltaDecoder::Drawn UxDeltaDecoder::drawSnapshot(Target& target, const PageRecord& record,
                                                   const pf::BYTE* colour, const pf::BYTE* mask) {
    // Sizes come from the header and not from the record, as a snapshot holds the full picture.
    const std::size_t pixels = std::size_t{header_.width} * header_.height;
    const std::size_t bytes = pixels * bytesPerPixel();
    const bool raw = record.coding() == kSnapshotRaw;
    // If the mask has nowhere to go it is ignored altogether, so a short mask then does not fail
    // the page.
    const bool withMask = (record.flags & kPageMask) != 0 && hasMask() && target.alpha() != nullptr;
    // The whole picture over a target of its size: copied as it is.
    const bool whole = offsetX_ == 0 && offsetY_ == 0 && target.width() == static_cast<int>(header_.width) &&
                       target.height() == static_cast<int>(header_.height) && target.hasBitmap();
    // Only raw data can be measured beforehand; for packed data the codec reports the failure.
    if (raw && (record.size < bytes || (withMask && record.maskSize < pixels))) return Drawn::kFailed;
    bool failed = false;
    // A packed full-colour snapshot is not drawn into an 8-bit target, but its mask still is.
    const bool colourDrawn = target.full() != nullptr || isIndexed() || raw;
    if (colourDrawn) {
        const pf::BYTE* data = colour;
        if (!raw) {
            data = decodeLz(bytes, colour, record.size, failed);
            if (data == nullptr) return failed ? Drawn::kFailed : Drawn::kPage;
        }
        if (FCVSurface24* full = target.full()) {
            // The copy knows no offset, clipping or palette, so it is used only if the sizes
            // match, both offsets are 0 and the data are full colour.
            if (raw && whole && !isIndexed()) {
                std::memcpy(full->getBits(), data, bytes);
            } else {
                putColour(target, data, true, kKeepZero);
            }
        } else if (isIndexed()) {
            // Over the whole target, 0 is a colour like the others and must replace the old
            // picture. Otherwise bytes of 0 leave the target showing through.
            putColour(target, data, true, whole ? DeltaPixels::kKeepNone : kKeepZero);
        } else {
            // Full colour into 8 bits: through a picture of its own.
            FCVSurface24 picture(static_cast<int>(header_.width), static_cast<int>(header_.height));
            std::memcpy(picture.getBits(), data, bytes);
            picture.copyTo8(*target.indexed(), offsetX_, offsetY_, 0, 0, picture.getWidth(), picture.getHeight());
        }
    }
    if (!withMask) return Drawn::kPage;
    const pf::BYTE* maskData = mask;
    if (!raw) {
        // Reuses the work buffer, so the colour data unpacked above are gone from here on.
        maskData = decodeLz(pixels, mask, record.maskSize, failed);
        if (maskData == nullptr) return failed ? Drawn::kFailed : Drawn::kPage;
    }
    putMask(target, maskData, true, raw && whole ? DeltaPixels::kKeepNone : kKeepZero);
    return Drawn::kPage;
}

UxDeltaDecoder::Drawn UxDeltaDecoder::drawPalette(Target& target, const PageRecord& record, const pf::BYTE* colour,
                                                  bool& palette8) {
    // 256 entries of 4 bytes make 1024 bytes; a shorter page fails before the current palette is
    // replaced.
    if (record.size < kDeltaPaletteBytes) return Drawn::kFailed;
    // Kept as an offset into data_, not copied: later pages for 32-bit targets look their colours
    // up in the loaded file data.
    palette_ = static_cast<pf::DWORD>(colour - data_);
    hasPalette_ = true;
    if (FCVSurface* indexed = target.indexed()) {
        pf::RGBQUAD entries[kDeltaPaletteEntries];
        for (int i = 0; i < kDeltaPaletteEntries; ++i) {
            // Entry 2 comes from bytes 8 to 11, in the order blue, green, red, reserved, which is
            // that of RGBQUAD.
            entries[i] = pf::RGBQUAD{colour[4 * i], colour[4 * i + 1], colour[4 * i + 2], colour[4 * i + 3]};
        }
        indexed->setPalette(entries, 0, kDeltaPaletteEntries);
        // Tells decodeStep to draw the next record in the same call, since a new palette alone is
        // not a frame for an 8-bit target.
        palette8 = true;
    }
    return Drawn::kPage;
}
