/*
 * Wraps engine objects as named scenario objects: most operations hand their arguments to the
 * embedded object, and the rest answer the registry's questions about kind, links, viewports and
 * streams. Linking works from either side: a wrapper that cannot make the link itself calls
 * linkObjects with the two names swapped, so that the side able to hold the link gets the request.
 * Wrappers recognise each other by type code and then cast, so a code must belong to one class
 * only. Where contents are saved, the base record comes first in both write and read.
 */
#include "host/FCSCObjects.h"

#include "foundation/FCFile.h"
#include "foundation/FCResource.h"
#include "host/DefaultHitretWait.h"
#include "host/FCScenario.h"
#include "host/FCViewport.h"
#include "platform/windows/Cursor.h"
#include "viewport/FCVWin.h"
#include "viewport/FCWindow.h"

// The kind words are code page 932 bytes, with the text in the comment beside.

// ---- 102: surface ----

FCSCSurface::FCSCSurface(const char* name) : ScenarioObject(name) {}

int FCSCSurface::type() const { return FCSCType::kSurface; }

void FCSCSurface::setName(const FCString& name) { surface_.loadString(name, nullptr, 0); }

void FCSCSurface::write(FCFile& file) const {
    // Tested here too, so that a closed file reaches neither the base record nor the surface.
    if (!file.isOpen()) return;
    ScenarioObject::write(file);
    surface_.write(file);
}

bool FCSCSurface::read(FCFile& file) {
    // The name record has to come first, as write puts it; when it fails, the surface is not
    // touched.
    if (!ScenarioObject::read(file)) return false;
    surface_.read(file);
    // True speaks for the name record only; the outcome of the surface's own read is not reported.
    return true;
}

FCVSurface* FCSCSurface::body() { return &surface_; }

// Goes through the virtual body, so a derived class that replaces body changes this answer too.
// The pointer loses its type here: a caller must cast it back to exactly FCVSurface*, not to the
// wrapper.
void* FCSCSurface::objectBody() { return body(); }

// The word is spelled as byte escapes so that the encoding of the source file cannot change it.
FCString FCSCSurface::kindWord() const {
    return FCResource::loadString(2356, "\x83\x54\x81\x5B\x83\x74\x83\x46\x81\x5B\x83\x58");  // "サーフェース"
}

void FCSCSurface::linkWith(const ScenarioLink& link) {
    // The surface has no place to store a link, so it passes the request on with the names
    // swapped; FCSCPrintArea::linkWith has the branch that takes a surface. That branch does not
    // ask back, so the exchange ends there.
    if (link.otherKind == FCSCType::kPrintArea) link.scenario.linkObjects(link.otherName, link.name, link.a, link.b, link.c);
}

void FCSCSurface::createFromDib(FCDib& dib) { surface_.createFromDib(dib); }

void FCSCSurface::create(int width, int height) { surface_.create(width, height, -1); }

void FCSCSurface::draw(FCDeviceContext& dc, int x, int y, int sx, int sy, int width, int height) {
    // The order changes on the way: sx and sy come before the size in this method but after it in
    // the surface's draw. All are ints, so the compiler would not notice a mix-up.
    surface_.draw(dc, x, y, width, height, sx, sy);
}

void FCSCSurface::draw(FCDeviceContext& dc, const FCRect& rect) { surface_.draw(dc, rect); }

void FCSCSurface::draw(FCDeviceContext& dc) { surface_.draw(dc); }

void FCSCSurface::drawToWindow(pf::HWND window) { surface_.draw(window); }

void FCSCSurface::createFromDib8(FCDib& dib) { surface_.createFromDib8(dib); }

void FCSCSurface::tile(FCVSurface& destination, const FCRect* rect) { surface_.tile(destination, rect, true); }

// The colour table is selected into the context by every draw.
void FCSCSurface::drawWithPalette(FCDeviceContext& dc) { surface_.draw(dc); }

void FCSCSurface::copyPalette(const FCVSurface& other) { surface_.copyPalette(other); }

void FCSCSurface::setPaletteFromDib(FCDib& dib) { surface_.setPaletteFromDib(dib); }

// ---- 103: cursor ----

FCSCCursor::FCSCCursor(const char* name) : ScenarioObject(name) {
    // Loaded at construction so that set and attachToViewport have the arrow to show before
    // setName picks another cursor.
    cursor_.load(reinterpret_cast<const char*>(FCCursor::kArrow));
}

int FCSCCursor::type() const { return FCSCType::kCursor; }

void FCSCCursor::setName(const char* name) { cursor_.load(name); }

FCCursor* FCSCCursor::body() { return &cursor_; }

void* FCSCCursor::objectBody() { return body(); }

FCString FCSCCursor::kindWord() const {
    return FCResource::loadString(2357, "\x83\x4A\x81\x5B\x83\x5C\x83\x8B");  // "カーソル"
}

void FCSCCursor::linkWith(const ScenarioLink& link) {
    // Acts only when the other side is a window, and then swaps the names so that the window takes
    // the cursor; in other cases the request is dropped without a report.
    if (link.otherWindow != nullptr) link.scenario.linkObjects(link.otherName, link.name, link.a, link.b, link.c);
}

void FCSCCursor::attachToViewport(FCVWin& viewport, int /*a*/) {
    // useCursor is called on FCWindow, so a viewport that is not one is left unchanged.
    if (auto* window = dynamic_cast<FCWindow*>(&viewport)) window->useCursor(*body());
}

// The effect may be brief: Windows sends WM_SETCURSOR as the mouse moves, and its handling can put
// another cursor in place. attachToViewport is the way to tie the cursor to a window.
pf::HCURSOR FCSCCursor::set() { return pf::SetCursor(cursor_.getHandle()); }

// ---- 104: animation control ----

FCSCAnimatedControl::FCSCAnimatedControl(const char* name, pf::HWND parent)
    : ScenarioObject(name), control_(parent, FCString(""), FCRect()) {}

int FCSCAnimatedControl::type() const { return FCSCType::kAnimatedControl; }

FCAnimatedControl* FCSCAnimatedControl::body() { return &control_; }

void* FCSCAnimatedControl::objectBody() { return body(); }

FCString FCSCAnimatedControl::kindWord() const {
    // "アニメーションコントロール"
    return FCResource::loadString(2358,
                                  "\x83\x41\x83\x6A\x83\x81\x81\x5B\x83\x56\x83\x87\x83\x93\x83\x52\x83\x93\x83\x67"
                                  "\x83\x8D\x81\x5B\x83\x8B");
}

// The constructor gives the control an empty name and an empty rectangle; the window is made by
// this call.
int FCSCAnimatedControl::createWindow(int extraStyle) { return control_.createShown(extraStyle); }

// ---- 105: print area ----

FCSCPrintArea::FCSCPrintArea(const char* name) : ScenarioObject(name) {}

int FCSCPrintArea::type() const { return FCSCType::kPrintArea; }

FCPrintArea* FCSCPrintArea::body() { return &area_; }

void* FCSCPrintArea::objectBody() { return body(); }

FCString FCSCPrintArea::kindWord() const {
    // "プリントエリア"
    return FCResource::loadString(2359, "\x83\x76\x83\x8A\x83\x93\x83\x67\x83\x47\x83\x8A\x83\x41");
}

void FCSCPrintArea::linkWith(const ScenarioLink& link) {
    // No scenario object on the other side means a viewport link. Returning here also keeps a null
    // other away from the casts below.
    if (link.other == nullptr) {
        linkFromViewport(link);
        return;
    }
    FCPrintArea* area = body();
    // The static_casts here are unchecked and rely on otherKind matching the real class of other.
    // A link has one kind, so at most one of the three branches runs.
    if (link.otherKind == FCSCType::kSurface) area->setSurface(static_cast<FCSCSurface*>(link.other)->body());
    // One-way: this area takes the other as its linked area, and the other is not changed here.
    if (link.otherKind == FCSCType::kPrintArea) area->setLinkedArea(static_cast<FCSCPrintArea*>(link.other)->body());
    if (link.otherKind == FCSCType::kHitret) area->setHitret(*static_cast<FCSCHitret*>(link.other)->body());
}

// Links with other objects are kept.
void FCSCPrintArea::unlinkFrom(const ScenarioLink& link) { unlinkFromViewport(link); }

void FCSCPrintArea::attachToViewport(FCVWin& viewport, int /*a*/) { body()->setWindow(&viewport); }

// The viewport is not compared with the one set before: detaching clears the window whichever
// viewport is named.
void FCSCPrintArea::detachFromViewport(FCVWin& /*viewport*/) { body()->setWindow(nullptr); }

bool FCSCPrintArea::placeAt(int x, int y) {
    setPrintPos(x, y);
    return true;
}

bool FCSCPrintArea::hasTarget() const { return area_.hasTarget(); }

void FCSCPrintArea::setPrintPos(int x, int y) { area_.setPrintPos(x, y); }

void FCSCPrintArea::setColor(pf::COLORREF colour, bool outline) {
    if (outline) {
        area_.setOutlineColor(0, colour);
    } else {
        area_.setTextColor(0, colour);
    }
}

// ---- 106: hit-wait area ----

FCSCHitret::FCSCHitret(const char* name) : ScenarioObject(name) { hitret_.setCallback(&defaultHitretWait); }

int FCSCHitret::type() const { return FCSCType::kHitret; }

FCHitret* FCSCHitret::body() { return &hitret_; }

void* FCSCHitret::objectBody() { return body(); }

void FCSCHitret::linkWith(const ScenarioLink& link) {
    // Swaps the names so that the other side stores the hit-wait area, as FCSCPrintArea::linkWith
    // does. Unlike the surface and the cursor, it sends zeros instead of the link's a, b and c.
    if (link.otherKind != FCSCType::kHitret) link.scenario.linkObjects(link.otherName, link.name, 0, 0, 0);
}

// The manager is kept in the data object of the hit-wait area, not set on hitret_ directly.
void FCSCHitret::setManager(FCUlvex* manager) { hitret_.getData().setManager(manager); }

void FCSCHitret::setWindow(FCVWin* window) { hitret_.setWindow(window); }

void FCSCHitret::setCallback(FCHitret::WaitCallback callback) { hitret_.setCallback(callback); }

// ---- 107: click map ----

FCSCClickMap::FCSCClickMap(const char* name) : ScenarioObject(name), map_(nullptr) {}

int FCSCClickMap::type() const { return FCSCType::kClickMap; }

void FCSCClickMap::write(FCFile& file) const {
    if (!file.isOpen()) return;
    ScenarioObject::write(file);
    map_.write(file);
}

bool FCSCClickMap::read(FCFile& file) {
    // Reads in the order of write; without a name record the map keeps its contents.
    if (!ScenarioObject::read(file)) return false;
    map_.read(file);
    return true;
}

FCClickMap* FCSCClickMap::body() { return &map_; }

void* FCSCClickMap::objectBody() { return body(); }

void FCSCClickMap::linkWith(const ScenarioLink& link) {
    if (link.otherKind == FCSCType::kClickMap) {
        // The direction matters: the call runs on the other map with this one as its argument.
        // Linking A with B as the other side makes B link to A.
        static_cast<FCSCClickMap*>(link.other)->body()->link(body());
        return;
    }
    linkFromViewport(link);
}

void FCSCClickMap::unlinkFrom(const ScenarioLink& link) {
    // The mirror of linkWith: unlink runs on the other map, since that is where link was called. A
    // null other falls through to the viewport handling.
    if (link.otherKind == FCSCType::kClickMap && link.other != nullptr) {
        static_cast<FCSCClickMap*>(link.other)->body()->unlink();
        return;
    }
    unlinkFromViewport(link);
}

void FCSCClickMap::attachToViewport(FCVWin& viewport, int a) {
    // Only an FCViewport can take click maps; for another kind of viewport nothing happens. The
    // place comes from the map itself, so a placeAt before attaching decides where it goes.
    if (auto* target = dynamic_cast<FCViewport*>(&viewport)) {
        FCClickMap* map = body();
        target->addClickMap(map, map->getX(), map->getY(), a != 0);
    }
}

void FCSCClickMap::detachFromViewport(FCVWin& viewport) {
    // Removes by the same pointer that attachToViewport handed over, so body must keep returning
    // the same map while it is attached.
    if (auto* target = dynamic_cast<FCViewport*>(&viewport)) target->removeClickMap(body());
}

bool FCSCClickMap::placeAt(int x, int y) {
    // Changes the position stored in the map, which attachToViewport reads when it adds the map.
    body()->setPosition(x, y);
    return true;
}

void FCSCClickMap::create(int width, int height, int fill, int hover, FCUlvex* manager) {
    map_.create(width, height, fill, hover, manager);
}

void FCSCClickMap::createFromDib(FCDib& dib, int hover, FCUlvex* manager) { map_.createFromDib(dib, hover, manager); }

void FCSCClickMap::loadFromFile(FCFile& file, int hover, FCUlvex* manager) {
    map_.loadFromFile(file, hover, manager);
}

void FCSCClickMap::setCallback(FCClickMap::Callback callback) { map_.setCallback(callback); }

void FCSCClickMap::load(const char* path) { map_.load(path); }

// ---- 108: cell animation surface ----

FCSCAnimationSurface::FCSCAnimationSurface(const char* name) : ScenarioObject(name) {}

int FCSCAnimationSurface::type() const { return FCSCType::kAnimationSurface; }

void FCSCAnimationSurface::setName(const FCString& path) { surface_.load(path); }

void FCSCAnimationSurface::setName(const char* path) { surface_.load(path); }

void FCSCAnimationSurface::write(FCFile& file) const {
    if (!file.isOpen()) return;
    ScenarioObject::write(file);
    surface_.write(file);
}

bool FCSCAnimationSurface::read(FCFile& file) {
    // The file is tested before the base read, so a closed file gives false with both the name and
    // the cells untouched.
    if (!file.isOpen() || !ScenarioObject::read(file)) return false;
    surface_.read(file);
    return true;
}

FCAnimationSurface* FCSCAnimationSurface::body() { return &surface_; }

void* FCSCAnimationSurface::objectBody() { return body(); }

void FCSCAnimationSurface::cutFile(const FCPathName& path, int cells, bool useValue, int value) {
    // The cell count moves in front of the path in the surface's call; the three overloads differ
    // only in how they obtain the path text.
    surface_.cutFile(cells, path.getPath(), useValue, value);
}

void FCSCAnimationSurface::cutFile(const FCString& path, int cells, bool useValue, int value) {
    surface_.cutFile(cells, path.getText(), useValue, value);
}

void FCSCAnimationSurface::cutFile(const char* path, int cells, bool useValue, int value) {
    // Only this overload can receive a null path; it then does nothing and the present cells stay.
    if (path != nullptr) surface_.cutFile(cells, path, useValue, value);
}

void FCSCAnimationSurface::load(const FCPathName& path) { surface_.load(path); }

bool FCSCAnimationSurface::isLoaded() const { return surface_.isLoaded(); }

// ---- 111: frame-file animation ----

FCSCDrawAnimation::FCSCDrawAnimation(const char* name) : ScenarioObject(name), animation_(nullptr) {}

int FCSCDrawAnimation::type() const { return FCSCType::kDrawAnimation; }

// The class does not override objectBody, so code that needs the engine object must hold this
// wrapper type and call body.
FCDrawAnimation* FCSCDrawAnimation::body() { return &animation_; }

void FCSCDrawAnimation::load(const char* path, const char* extension) { animation_.setFile(path, extension); }

int FCSCDrawAnimation::width() const { return animation_.width(); }

int FCSCDrawAnimation::height() const { return animation_.height(); }

int FCSCDrawAnimation::frameCount() const { return animation_.frameCount(); }

// The number is passed on as it is, with no range check against frameCount here.
void FCSCDrawAnimation::setFrame(int n) { animation_.setCurrentFrame(n); }

int FCSCDrawAnimation::getFrame() const { return animation_.currentFrame(); }

void FCSCDrawAnimation::setCallback(FCDrawAnimation::Callback callback) { animation_.setCallback(callback); }

pf::DWORD FCSCDrawAnimation::play(FCVWin* viewport, int value, bool wait) {
    return animation_.play(viewport, value, wait);
}

bool FCSCDrawAnimation::stop() { return animation_.stop(); }
