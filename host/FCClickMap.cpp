/*
 * Lets a scenario thread wait for clicks on the regions of a picture laid over a viewport. onMouse
 * looks up the pixel under the pointer and calls the callback when the region changes; the default
 * callback stores the report and sets event_. wait blocks on that event, the manager's quit event
 * and its input handle, and turns what woke it into one result code. Values from post pass through
 * a queue guarded by lock_ and take precedence over that code. attach and detach save and give
 * back the covered viewport picture, as paste and unpaste do between two maps.
 */
#include "host/FCClickMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/FCLock.h"
#include "foundation/FCSignature.h"
#include "foundation/UxMemFile.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/files/FileOps.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/Kernel.h"
#include "platform/controls/MessageBox.h"
#include "surface/FCDib.h"
#include "surface/WholeFile.h"

namespace {

constexpr const char* kClickMapTag = "FCClickMap";
constexpr const char* kSurfaceTag = "FCVSurface";
// The overwrite question after the file name, as code page 932 bytes:
// "は\nすでに存在しています。上書きしてもよろしいですか？"
constexpr char kOverwriteQuestion[] =
    "\x82\xCD\n\x82\xB7\x82\xC5\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B"
    "\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7"
    "\x82\xA9\x81H";
// Its string in the language module.
constexpr pf::UINT kOverwriteQuestionId = 2346;

}  // namespace

FCClickMap::FCClickMap(FCUlvex* manager) : FCVSurface(FCVSurface::NoBitmap{}), manager_(manager) {
    event_.create(true, true);
    // Equal stamps of now make the first paced wait count its interval from here.
    pacedStart_ = pacedEnd_ = pf::timeGetTime();
    resetState();
}

FCClickMap::~FCClickMap() {
    if (viewport_ != nullptr) viewport_->removeClickMap(this);
}

// The last region, the last report, the callback and the queue are left as they are.
void FCClickMap::resetState() {
    link_ = nullptr;
    hover_ = 0;
    pasteFlag_ = 1;
    ignoreZero_ = 0;
    interval_ = 0;
    nudgePending_ = 0;
    nudgeMovesMouse_ = 1;
    mouseX_ = 0;
    mouseY_ = 0;
}

// ---- Stream ----

void FCClickMap::write(FCFile& file) {
    if (!file.isOpen()) return;
    FCSignature(kClickMapTag).write(file);
    position_.write(file);
    FCVSurface::write(file);
}

void FCClickMap::read(FCFile& file) {
    if (!file.isOpen()) return;
    // Kept so that a refused or broken record can be rewound to its start.
    const pf::DWORD start = file.getPosition();
    if (!FCSignature(kClickMapTag).check(file)) return;
    FCPoint position;
    // Two 32-bit coordinates make the 8 bytes.
    const bool whole = position.read(file) == 8;
    // The picture's start is noted before its tag is checked, because the surface's own read has
    // to begin at that tag again.
    const pf::DWORD picture = file.getPosition();
    if (!whole || !FCSignature(kSurfaceTag).check(file)) {
        // Both failures rewind, but only a position cut short throws; a missing picture tag is
        // passed over quietly.
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        if (!whole) throw CannotReadException(file.getName().getText());
        return;
    }
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(picture));
    try {
        FCVSurface::read(file);
    } catch (...) {
        file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
        throw;
    }
    // Assigned last, so a picture that fails to load leaves the old position in place.
    position_ = position;
}

bool FCClickMap::isClickMapStream(FCFile& file) {
    if (!file.isOpen()) return false;
    const pf::DWORD start = file.getPosition();
    const bool found = FCSignature(kClickMapTag).check(file);
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
    return found;
}

bool FCClickMap::isClickMapFile(const char* fileName) {
    FCFile file;
    if (fileName == nullptr || file.openRead(fileName, true) != 0) return false;
    return isClickMapStream(file);
}

// ---- Making ----

void FCClickMap::create(int width, int height, int fill, int hover, FCUlvex* manager) {
    manager_ = manager;
    hover_ = hover;
    position_ = FCPoint(0, 0);
    FCVSurface::create(width, height, -1);
    FCVSurface::fill(fill);
}

void FCClickMap::createFromDib(FCDib& dib, int hover, FCUlvex* manager) {
    manager_ = manager;
    hover_ = hover;
    position_ = FCPoint(0, 0);
    FCVSurface::createFromDib(dib);
}

void FCClickMap::loadFromFile(FCFile& file, int hover, FCUlvex* manager) {
    if (!file.isOpen()) return;
    const pf::DWORD start = file.getPosition();
    char type[2] = {};
    const bool bitmap = file.read(type, 2) == 2 && type[0] == 'B' && type[1] == 'M';
    // Two bytes were only peeked at; either reader below needs the file at its start.
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
    if (bitmap) {
        FCDib dib;
        // A bitmap that cannot be read leaves the picture, hover flag and manager as they were.
        if (dib.readBmp(file)) createFromDib(dib, hover, manager);
        return;
    }
    if (isClickMapStream(file)) {
        read(file);
        manager_ = manager;
    }
}

void FCClickMap::setCallback(Callback callback) { callback_ = callback; }

int FCClickMap::getX() const { return position_.x; }

int FCClickMap::getY() const { return position_.y; }

void FCClickMap::setPosition(int x, int y) { position_ = FCPoint(x, y); }

FCViewport* FCClickMap::getWindow() const { return viewport_; }

FCPoint FCClickMap::getPosition() const { return position_; }

void FCClickMap::save(const char* fileName) {
    if (fileName == nullptr) return;
    if (pf::GetFileAttributesA(fileName) != pf::INVALID_FILE_ATTRIBUTES) {
        FCString text = FCPathName::shownPath(fileName);
        text.append(FCResource::loadString(kOverwriteQuestionId, kOverwriteQuestion).getText());
        if (pf::MessageBoxA(nullptr, text.getText(), "FCClickMap - save",
                            pf::MB_YESNO | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND) != pf::IDYES)
            return;
    }
    // The record is made in memory and written whole under a temporary
    // name, so a failed save keeps the old file.
    const std::size_t size = 2 * 23 + 8 + (hasBitmap() ? getDibSize(nullptr, nullptr, kDibImage | kDibHeader) : 0);
    // The memory file's image holds its own header in front of the data.
    std::vector<pf::BYTE> bytes(UxMemFile::kHeaderSize + size);
    FCFile memory;
    if (memory.openMemory(static_cast<int>(bytes.size()), bytes.data()) != 0) return;
    write(memory);
    // The bytes really written are counted here, as the buffer was sized beforehand and need not
    // be filled exactly.
    const pf::DWORD written = memory.getPosition();
    memory.close();
    if (surface::writeWholeFile(fileName, bytes.data() + UxMemFile::kHeaderSize, written) != 0)
        throw CannotWriteException(fileName);
}

void FCClickMap::load(const char* fileName) {
    if (fileName == nullptr) return;
    FCFile file;
    // A file that does not open is passed over quietly, whereas a record cut short still throws
    // out of read.
    if (file.openRead(fileName) != 0) return;
    read(file);
}

// ---- Regions ----

int FCClickMap::valueAt(int x, int y) const {
    // Far points and far positions differ by more than an int holds.
    const long long lx = static_cast<long long>(x) - position_.x;
    const long long ly = static_cast<long long>(y) - position_.y;
    // With the map at (100, 50), the point (130, 70) reads pixel (30, 20). On a map 30 wide that
    // point is already outside, since the right and bottom edges do not belong to it.
    if (!hasBitmap() || lx < 0 || ly < 0 || lx >= getWidth() || ly >= getHeight()) return -1;
    return getPixel(static_cast<int>(lx), static_cast<int>(ly));
}

int FCClickMap::valueAtOrZero(int x, int y) const {
    const int value = valueAt(x, y);
    return value == -1 ? 0 : value;
}

bool FCClickMap::onMouse(pf::UINT message, pf::WPARAM /*wParam*/, pf::LPARAM lParam) {
    // The words are signed: 0xFFFF means -1, a point left of the window, and not 65535.
    mouseX_ = static_cast<short>(lParam & 0xFFFF);
    mouseY_ = static_cast<short>((lParam >> 16) & 0xFFFF);
    // With a link, the lookup and the callback are still this map's, but the last region is kept
    // in the linked map and the report names it, so a wait on the linked map wakes.
    FCClickMap* reporter = link_ != nullptr ? link_ : this;
    if (message == kLeftPress || message == kRightPress) {
        // No lookup gives -2, so a press is reported even on the region the pointer already rests
        // on. Without this, a hover over region 5 would swallow a press on 5.
        reporter->lastRegion_ = -2;
    } else if (message != kMove) {
        return false;
    }
    const int value = valueAt(mouseX_, mouseY_);
    // Leaving here keeps the last region, so a pointer that moves off the map and back onto the
    // same region makes no new report.
    if (value == -1 || (ignoreZero_ != 0 && value == 0)) return false;
    if (value != reporter->lastRegion_ && callback_ != nullptr)
        callback_(reporter, static_cast<int>(message), value);
    reporter->lastRegion_ = value;
    return true;
}

void FCClickMap::defaultClickMapCallback(FCClickMap* map, int message, int value) {
    if (map == nullptr) return;
    // The report is stored before the event is set, because the woken wait reads both values.
    map->lastMessage_ = message;
    map->lastValue_ = value;
    if (message == kMove) {
        if (map->hover_ == 0) return;
        // Region 7 becomes 4103, which keeps a hover apart from a press on the same region.
        map->lastValue_ = kHoverBase + (value == -1 ? 0 : value);
        map->event_.set();
    } else if (message == kLeftPress || message == kRightPress) {
        map->event_.set();
    }
}

// ---- Viewport ----

void FCClickMap::attach(FCViewport* viewport, int x, int y, bool save) {
    viewport_ = viewport;
    saveUnder_ = save ? 1 : 0;
    if (save && viewport != nullptr && hasBitmap()) {
        // The lock is held while the covered pixels are copied out of the shared picture.
        FCLock hold(viewport->pictureLock());
        FCVSurface& picture = viewport->getPicture();
        // A save surface of the right size is used again; otherwise a new one is made.
        if (!viewportSave_.hasBitmap() || viewportSave_.getWidth() != getWidth() ||
            viewportSave_.getHeight() != getHeight())
            viewportSave_.create(getWidth(), getHeight(), -1);
        // The saved pixels are palette indexes, so the palette is copied with them.
        viewportSave_.copyPalette(picture);
        picture.blt(viewportSave_, 0, 0, x, y, getWidth(), getHeight(), kNoKey);
    }
    position_ = FCPoint(x, y);
    event_.set();
}

void FCClickMap::detach() {
    if (saveUnder_ != 0 && viewport_ != nullptr && viewportSave_.hasBitmap()) {
        {
            // The inner block releases the lock before the redraw below.
            FCLock hold(viewport_->pictureLock());
            // The pixels go back to position_, so the map must still stand where attach put it.
            viewportSave_.blt(viewport_->getPicture(), position_.x, position_.y, 0, 0, viewportSave_.getWidth(),
                              viewportSave_.getHeight(), kNoKey);
        }
        viewport_->redrawArea(position_.x, position_.y, viewportSave_.getWidth(), viewportSave_.getHeight(), false);
    }
    event_.set();
    // Forgotten last, since the steps above still use the viewport.
    viewport_ = nullptr;
}

// ---- Waits ----

int FCClickMap::wait(int time, bool input) {
    FCUlvex* manager = manager_;
    if (manager == nullptr) input = false;
    int result = 0;
    // A value already queued skips the wait altogether, along with its arming of input and its
    // nudge.
    if (!hasQueued()) {
        event_.reset();
        pf::HANDLE handles[3] = {event_.getHandle(), nullptr, nullptr};
        pf::DWORD count = 1;
        pf::DWORD quit = pf::WAIT_FAILED;
        pf::DWORD inputHandle = pf::WAIT_FAILED;
        if (manager != nullptr) {
            // The index in the handle array is kept to recognise the wake-up: the map's event is
            // 0, quit is 1 and input is 2. When several are signalled together the lowest index
            // wins, so a report on the map comes before the other two.
            quit = count;
            handles[count++] = manager->getQuitEvent().getHandle();
        }
        if (input) {
            inputHandle = count;
            handles[count++] = manager->armInput(0);
        }
        // The request serves one wait. -3 equals no region, so the next move is reported even when
        // the region is unchanged, and the pointer goes one step right and one back to cause that
        // move.
        if (nudgePending_ != 0) {
            nudgePending_ = 0;
            lastRegion_ = -3;
            if (nudgeMovesMouse_ != 0) {
                pf::mouse_event(pf::MOUSEEVENTF_MOVE, 1, 0, 0, 0);
                pf::mouse_event(pf::MOUSEEVENTF_MOVE, static_cast<pf::DWORD>(-1), 0, 0, 0);
            }
        }
        const pf::DWORD waited = pf::WaitForMultipleObjects(
            count, handles, pf::FALSE, time == -1 ? pf::INFINITE : static_cast<pf::DWORD>(time));
        int last = 0;
        // Input armed above is cancelled whatever ended the wait, and the answer is the code used
        // below.
        if (input) last = manager->cancelInput();
        if (waited == pf::WAIT_TIMEOUT) {
            event_.set();
            result = kTimeout;
        } else if (waited == pf::WAIT_OBJECT_0 + quit) {
            if (viewport_ != nullptr) viewport_->removeClickMap(this);
            throw ExitScenarioException();
        } else if (waited == pf::WAIT_OBJECT_0 + inputHandle) {
            // Input code 13 comes out as 2061, clear of the region numbers 0 to 255.
            result = last + kInputBase;
        } else if (waited == pf::WAIT_OBJECT_0) {
            if (lastMessage_ == kRightPress) {
                result = kRightClick;
            } else {
                result = lastValue_;
                // A left press must not answer -1, because that is the code of a right press.
                if (lastMessage_ == kLeftPress && result == -1) result = 0;
            }
        } else {
            result = last;
        }
    }
    // Looked at again because post sets the same event. A queued value replaces whatever the wait
    // found, even a timeout, and one value is taken per call.
    if (hasQueued()) result = takeQueued();
    return result;
}

int FCClickMap::waitTenths(int time, bool input) {
    // A time of 25 waits 2500 ms. Zero is turned into no limit here, while wait itself would take
    // 0 as an immediate timeout.
    return wait(time == 0 || time == -1 ? -1 : time * 100, input);
}

int FCClickMap::waitPaced(int interval, bool input) {
    if (interval == 0) interval = interval_;
    // The subtraction is unsigned, so it survives the millisecond clock wrapping round, and the
    // cast then makes a late call negative. With an interval of 100, a wait that ended 30 ms ago
    // leaves 70, and one that ended 130 ms ago leaves -30.
    const auto rest = static_cast<int>(static_cast<pf::DWORD>(interval) + pacedEnd_ - pf::timeGetTime());
    // The floor of 1 also keeps a rest of -1 from being taken as a wait without limit.
    const int result = wait(std::max(rest, 1), input);
    // Stamped even when a click ended the wait early, so the next interval counts from that
    // moment.
    pacedStart_ = pacedEnd_ = pf::timeGetTime();
    return result;
}

void FCClickMap::setInterval(int ms) {
    interval_ = ms;
    // Restarting the stamps keeps time passed under the old interval from counting towards the new
    // one.
    pacedStart_ = pacedEnd_ = pf::timeGetTime();
}

// ---- Queue ----

void FCClickMap::post(int value) {
    FCLock hold(lock_);
    // The value goes in before the event is set, so a woken thread finds it.
    queue_.append(value);
    event_.set();
}

bool FCClickMap::hasQueued() {
    FCLock hold(lock_);
    return queue_.getCount() > 0;
}

int FCClickMap::takeQueued() {
    FCLock hold(lock_);
    // An empty queue and a queued 0 answer alike; hasQueued tells them apart.
    int value = 0;
    queue_.removeFirst(value);
    return value;
}

void FCClickMap::clearQueue() {
    FCLock hold(lock_);
    queue_.removeAll();
}

void FCClickMap::requestNudge(bool move) {
    // Only noted here; the next wait that finds the queue empty carries it out.
    nudgePending_ = 1;
    nudgeMovesMouse_ = move ? 1 : 0;
}

int FCClickMap::plainValue(int r) {
    // 2061 gives back 13 and 4103 gives back 7. The two ranges do not overlap, so the order of the
    // tests does not matter, and presses, -1 and -2 pass through unchanged.
    if (isInputCode(r)) return r - kInputBase;
    if (isHoverCode(r)) return r - kHoverBase;
    return r;
}

// ---- Pasting ----

void FCClickMap::paste(FCClickMap& source, int x, int y, int key, bool save) {
    if (x >= getWidth() || x + source.getWidth() < 0 || y >= getHeight() || y + source.getHeight() < 0) return;
    // The flag belongs to this map and not to the source, so the latest paste decides whether
    // unpaste restores anything.
    pasteFlag_ = save ? 1 : 0;
    // The saved area is cut at the right and bottom edges: a source 40 wide pasted at x 80 on a
    // map 100 wide covers 20 columns.
    const int width = std::min(getWidth() - x, source.getWidth());
    const int height = std::min(getHeight() - y, source.getHeight());
    // This has to come before the drawing, or the source would save its own pixels.
    if (save) source.saveUnder(*this, FCRect(x, y, x + width, y + height));
    source.blt(*this, x, y, 0, 0, source.getWidth(), source.getHeight(), key);
}

void FCClickMap::unpaste(FCClickMap& source) {
    if (pasteFlag_ != 0) source.restoreUnder(*this);
}

void FCClickMap::saveUnder(FCClickMap& destination, const FCRect& rect) {
    if (rect.getWidth() <= 0 || rect.getHeight() <= 0) return;
    pasteSave_.create(rect.getWidth(), rect.getHeight(), -1);
    pasteSave_.copyPalette(destination);
    destination.blt(pasteSave_, 0, 0, rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), kNoKey);
    // The corner is kept with the pixels, so restoreUnder needs no position from its caller.
    pastePosition_ = FCPoint(rect.getLeft(), rect.getTop());
}

void FCClickMap::restoreUnder(FCClickMap& destination) {
    // Nothing has been saved yet in this case. A restore does not clear the saved pixels, so it
    // can be repeated.
    if (!pasteSave_.hasBitmap()) return;
    pasteSave_.blt(destination, pastePosition_.x, pastePosition_.y, 0, 0, pasteSave_.getWidth(),
                   pasteSave_.getHeight(), kNoKey);
}

void FCClickMap::fillRect(int x, int y, int width, int height, int index) {
    FCRect rect;
    rect.set(x, y, x + width, y + height);
    // A negative size is allowed: x 10 with width -4 gives the edges 10 and 6, which are put in
    // order here.
    rect.normalize();
    FCVSurface::fill(index, &rect);
}
