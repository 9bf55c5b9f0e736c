// The registry of named scenario objects of FCScenario: creation by code,
// lookup, destruction, the links between objects and windows, and the
// animation and click-map shortcuts over them.
#include <cstdarg>
#include <new>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCResource.h"
#include "foundation/FCLock.h"
#include "host/FCAviView.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/FCViewport.h"
#include "host/HostServices.h"
#include "host/ScenarioAnimation.h"
#include "platform/text/CodePage.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "surface/FCDib.h"
#include "viewport/FCWindow.h"

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

// The kind of a name that is neither an object nor a window.
constexpr int registryNoKind = 200;
// "は、"
constexpr char registryTakenHead[] = "\x82\xCD\x81\x41";
// "オブジェクトとして\nすでに登録されています。\n何もせずに処理を継続します。"
constexpr char registryTakenTail[] =
    "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4E\x83\x67\x82\xC6\x82\xB5\x82\xC4\n"
    "\x82\xB7\x82\xC5\x82\xC9\x93\x6F\x98\x5E\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\n"
    "\x89\xBD\x82\xE0\x82\xB9\x82\xB8\x82\xC9\x8F\x88\x97\x9D\x82\xF0\x8C\x70\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// Their strings in the language module.
constexpr pf::UINT registryTakenHeadId = 2354;
constexpr pf::UINT registryTakenTailId = 2355;

// The captions of a creator's allocation failure, codes 102 to 111.
constexpr const char* registryCreateCaptions[] = {
    "FCScenario - create:surface",          "FCScenario - create:cursor",
    "FCScenario - create:animatedControl",  "FCScenario - create:printArea",
    "FCScenario - create:hitret",           "FCScenario - create:clickmap",
    "FCScenario - create:animationSurface", "FCScenario - create:animationSequence",
    "FCScenario - create:animationArea",    "FCScenario - create:drawAnimation"};

// The table follows the type codes without a gap, so 105 gives index 3, the print area. The code
// must be one of the ten object kinds; another would read outside the table.
const char* registryCreateCaption(int code) { return registryCreateCaptions[code - FCSCType::kSurface]; }

// The creation arguments are integers that hold a number or an address depending on the kind; this
// reads one as text, and 0 becomes null.
const char* registryText(std::intptr_t value) { return reinterpret_cast<const char*>(value); }

// The popup's client viewport name: name + "Client".
FCString registryClientName(const char* name) { return FCString(FCString(name), FCString("Client")); }

// Callers keep the result in a local and send its address through create as an integer, so it must
// live until create returns.
FCRect registryRect(int x, int y, int width, int height) {
    FCRect rect;
    rect.setXYWH(x, y, width, height);
    rect.normalize();
    return rect;
}

// Allocates a wrapper; NotEnoughMemoryException with the code's caption.
template <class Wrapper, class... Args>
Wrapper* registryMake(int code, Args&&... args) {
    // The nothrow form returns null in place of throwing, so that the failure can carry the
    // caption of its kind. An exception from the constructor itself still passes through.
    auto* object = new (std::nothrow) Wrapper(std::forward<Args>(args)...);
    if (object == nullptr) throw NotEnoughMemoryException(registryCreateCaption(code));
    return object;
}

// A downcast checked by type code. Null goes in and comes out as null, so a lookup can be wrapped
// directly, without a test in between.
template <class Wrapper>
Wrapper* registryAs(ScenarioObject* object, int type) {
    return object != nullptr && object->type() == type ? static_cast<Wrapper*>(object) : nullptr;
}

}  // namespace

// ---- Lookup ----

ScenarioObject* FCScenario::findObject(const char* name, int type) {
    if (name == nullptr) return nullptr;
    ScenarioObject* found = nullptr;
    {
        // The lock covers the walk alone. The pointer handed back still belongs to the registry
        // and holds only until the object is removed.
        FCLock hold(objectLock_);
        FCXListIterator<ScenarioObject> walk(&objects_);
        while (ScenarioObject* object = walk.next()) {
            // lstrcmpA tells upper from lower case, so "Map" and "map" are two names.
            if (pf::lstrcmpA(object->name().getText(), name) == 0) {
                found = object;
                break;
            }
        }
    }
    // Type 0 accepts any kind. The search has ended at the first object of that name, so a wrong
    // type gives null even if another object further on would match.
    if (found != nullptr && type != 0 && found->type() != type) return nullptr;
    return found;
}

// Gives the first object of the kind that the walk meets; others of the same kind cannot be
// reached through this call.
ScenarioObject* FCScenario::findObjectByType(int type) {
    FCLock hold(objectLock_);
    FCXListIterator<ScenarioObject> walk(&objects_);
    while (ScenarioObject* object = walk.next()) {
        if (object->type() == type) return object;
    }
    return nullptr;
}

// The result is untyped: the caller must cast it to the body class that belongs to the type asked
// for, and should therefore name a type.
void* FCScenario::getObjectBody(const char* name, int type) {
    ScenarioObject* object = findObject(name, type);
    return object != nullptr ? object->objectBody() : nullptr;
}

// Asks the windows first and gives 200 for an unknown name. kindOf asks the objects first and
// gives 0, so the two are not interchangeable in a test for "nothing there".
int FCScenario::objectKind(const char* name) {
    if (FCVWin* window = findWindow(name)) return window->windowKind();
    if (ScenarioObject* object = findObject(name)) return object->type();
    return registryNoKind;
}

// Zero stands for an unknown name here.
int FCScenario::kindOf(const char* name) {
    if (ScenarioObject* object = findObject(name)) return object->type();
    if (FCVWin* window = findWindow(name)) return window->windowKind();
    return 0;
}

// The way from a name to the engine's print area for the print calls; an unknown name and an
// object of another type both give null.
FCPrintArea* FCScenario::getPrintArea(const char* name) {
    auto* area = registryAs<FCSCPrintArea>(findObject(name), FCSCType::kPrintArea);
    return area != nullptr ? area->body() : nullptr;
}

// ---- Creation ----

ScenarioObject* FCScenario::registerObject(ScenarioObject* object) {
    // Creators call this as their last step, without holding the lock before. An object can thus
    // be found by name only after its setup, and a slow file load does not block lookups.
    FCLock hold(objectLock_);
    objects_.append(object, pf::TRUE);
    return object;
}

// The common entry for objects and windows, chosen by code. The window codes return null even when
// the window was made, so null means failure only for an object code.
FCSignature* FCScenario::create(const char* name, int code, std::intptr_t data, std::intptr_t rect, std::intptr_t a,
                                int b, int c, std::intptr_t obj1, std::intptr_t obj2) {
    if (owner_ == nullptr || name == nullptr) return nullptr;
    // Objects and windows share one set of names. What already holds the name stays, and the
    // request is dropped without a message.
    if (findObject(name) != nullptr || findWindow(name) != nullptr) return nullptr;
    const FCRect* given = reinterpret_cast<const FCRect*>(rect);
    // Only the window codes, which lie below kSurface, pass a rectangle's address here. For an
    // object code the same argument may be a plain number such as a cell count, so it must not be
    // dereferenced.
    const FCRect area = code < FCSCType::kSurface && given != nullptr ? *given : FCRect();
    switch (code) {
        case FCVWin::kViewport:
            createViewportWindow(name, registryText(data), area, registryText(a), b, c);
            return nullptr;
        // Both popup kinds share one creator, which receives the code to tell them apart.
        case FCVWin::kPopupViewport:
        case FCVWin::kPopupViewportUntitled:
            createPopupWindow(name, registryText(data), area, registryText(a), b, c, code);
            return nullptr;
        // A screen window takes only the name and data; the rectangle and the other arguments are
        // not used.
        case FCVWin::kScreenWindow:
            createScreenWindow(name, registryText(data));
            return nullptr;
        case FCVWin::kViewport24:
            createViewport24Window(name, registryText(data), area, registryText(a), b, c);
            return nullptr;
        case FCVWin::kLayerViewport:
            createLayerViewportWindow(name, registryText(data), area, registryText(a), b, c);
            return nullptr;
        case FCVWin::kAviView:
            createAviWindow(name, registryText(data), area, registryText(a), b, c);
            return nullptr;
        default:
            return createObject(name, code, data, rect, a, b, c, obj1, obj2);
    }
}

// What data, rect and a mean changes with the kind: a path, a number, a window's name, a callback
// or a rectangle's address. Where a catch block deletes the wrapper, it does so because the
// registry does not hold it yet and nothing else would free it.
FCSignature* FCScenario::createObject(const char* name, int code, std::intptr_t data, std::intptr_t rect,
                                      std::intptr_t a, int b, int c, std::intptr_t obj1, std::intptr_t obj2) {
    switch (code) {
        case FCSCType::kSurface: {
            auto* surface = registryMake<FCSCSurface>(code, name);
            try {
                // A nonzero rect makes both arguments plain numbers for create. With rect 0, data
                // is the path of a file to load, and with both 0 the surface is registered empty.
                if (rect != 0) {
                    surface->create(static_cast<int>(data), static_cast<int>(rect));
                } else if (data != 0) {
                    surface->body()->loadFile(registryText(data), nullptr, 0);
                }
            } catch (...) {
                delete surface;
                throw;
            }
            return registerObject(surface);
        }
        case FCSCType::kCursor: {
            auto* cursor = registryMake<FCSCCursor>(code, name);
            cursor->body()->load(registryText(data));
            return registerObject(cursor);
        }
        case FCSCType::kAnimatedControl: {
            pf::HWND parent = nullptr;
            // Here data is the name of the parent window, and an unknown name creates nothing.
            // Without a name the host window is the parent, which must exist by then.
            if (data != 0) {
                FCVWin* window = findWindow(registryText(data));
                if (window == nullptr) return nullptr;
                parent = window->getHwnd();
            } else {
                parent = owner_->getHost().getHwnd();
                if (parent == nullptr) return nullptr;
            }
            return registerObject(registryMake<FCSCAnimatedControl>(code, name, parent));
        }
        case FCSCType::kPrintArea: {
            auto* area = registryMake<FCSCPrintArea>(code, name);
            // The area receives the address of the scenario's own member, so it must not use the
            // device after the scenario is gone.
            area->body()->setSoundDevice(&wave_);
            return registerObject(area);
        }
        case FCSCType::kHitret: {
            auto* hitret = registryMake<FCSCHitret>(code, name);
            // Here data is a function's address; 0 leaves the callback as the wrapper was built.
            if (data != 0) hitret->setCallback(reinterpret_cast<FCHitret::WaitCallback>(data));
            hitret->setManager(owner_);
            return registerObject(hitret);
        }
        case FCSCType::kClickMap:
            return createClickMap(name, data, rect, a, b, c, obj1, obj2);
        case FCSCType::kAnimationSurface: {
            auto* cells = registryMake<FCSCAnimationSurface>(code, name);
            try {
                // A path with a count cuts one file into cells; a path alone is loaded as it is,
                // and without a path the object starts empty.
                if (data != 0 && rect != 0) {
                    // In a, -2 means that no value was given and turns into false and -1. Any
                    // other number, -1 included, goes through unchanged with true.
                    // createAnimationSurfaceFor produces the -2.
                    cells->cutFile(registryText(data), static_cast<int>(rect), a != -2, a == -2 ? -1 : static_cast<int>(a));
                } else if (data != 0) {
                    cells->load(FCPathName(registryText(data)));
                }
            } catch (...) {
                delete cells;
                throw;
            }
            return registerObject(cells);
        }
        case FCSCType::kAnimationSequence: {
            // Sequences come from a maker that HostServices supplies. No maker gives a quiet null,
            // while a maker that returns null counts as lack of memory and throws. Animation areas
            // below follow the same rule.
            auto make = HostServices::animationSequenceMaker();
            if (make == nullptr) return nullptr;
            ScenarioAnimationSequence* sequence = make(name);
            if (sequence == nullptr) throw NotEnoughMemoryException(registryCreateCaption(code));
            // Here rect is a plain number and data the sequence's text; a missing text becomes an
            // empty one.
            sequence->setSequence(data != 0 ? registryText(data) : "", static_cast<int>(rect));
            return registerObject(sequence);
        }
        case FCSCType::kAnimationArea: {
            auto make = HostServices::animationAreaMaker();
            if (make == nullptr) return nullptr;
            ScenarioAnimationArea* area = make(name);
            if (area == nullptr) throw NotEnoughMemoryException(registryCreateCaption(code));
            // Here data is the address of a rectangle, not a name, and 0 leaves the area as the
            // maker set it.
            if (data != 0) area->setArea(*reinterpret_cast<const FCRect*>(data));
            return registerObject(area);
        }
        case FCSCType::kDrawAnimation: {
            auto* animation = registryMake<FCSCDrawAnimation>(code, name);
            try {
                // Both arguments are texts for this kind. The second may be null, but it is looked
                // at only when the first is given.
                if (data != 0) animation->load(registryText(data), registryText(rect));
            } catch (...) {
                delete animation;
                throw;
            }
            return registerObject(animation);
        }
        default:
            return nullptr;
    }
}

// The source is tried as a viewport window, then as a click-map file, then as a picture; without a
// source the map takes its size from width and height. The callback, the user value and the
// registration come only after that has succeeded.
FCSignature* FCScenario::createClickMap(const char* name, std::intptr_t data, std::intptr_t rect, std::intptr_t fill,
                                        int userValue, int hover, std::intptr_t width, std::intptr_t height) {
    auto* map = registryMake<FCSCClickMap>(FCSCType::kClickMap, name);
    try {
        const int fillIndex = static_cast<int>(fill);
        if (data != 0) {
            const char* source = registryText(data);
            FCVWin* window = findWindow(source);
            // Only a window of kind kViewport lends the map its client size. The name of any other
            // window falls through and is tried as a file name.
            if (window != nullptr && window->windowKind() == FCVWin::kViewport) {
                pf::RECT client{};
                pf::GetClientRect(window->getHwnd(), &client);
                map->create(client.right - client.left, client.bottom - client.top, fillIndex, hover, owner_);
            } else if (FCClickMap::isClickMapFile(source)) {
                FCFile file(source, pf::OPEN_EXISTING, pf::GENERIC_READ | pf::GENERIC_WRITE, pf::FILE_SHARE_READ);
                map->loadFromFile(file, hover, owner_);
            } else {
                FCDib dib;
                dib.loadFile(FCString(source), 0);
                map->createFromDib(dib, hover, owner_);
            }
        } else {
            map->create(static_cast<int>(width), static_cast<int>(height), fillIndex, hover, owner_);
        }
    } catch (...) {
        // The map is not registered yet, so it is freed here before the exception goes on.
        delete map;
        throw;
    }
    // Here rect is a function's address; 0 sets no callback.
    if (rect != 0) map->setCallback(reinterpret_cast<FCClickMap::Callback>(rect));
    map->setUserValue(userValue);
    return registerObject(map);
}

// The three click-map shortcuts below come through here. An older click map of the same name is
// replaced, while an object of another kind is kept, reported in a message box and answered with
// null.
FCSignature* FCScenario::createCheckedClickMap(const char* name, const char* source, int fill,
                                               std::intptr_t callback, int userValue, int hover, int width,
                                               int height) {
    // Only objects are looked up; a window of that name is left to create, which then returns
    // null.
    if (ScenarioObject* held = findObject(name)) {
        if (held->type() != FCSCType::kClickMap) {
            FCString text(name);
            text.append(FCResource::loadString(registryTakenHeadId, registryTakenHead).getText());
            text.append(held->kindWord().getText());
            text.append(FCResource::loadString(registryTakenTailId, registryTakenTail).getText());
            pf::MessageBoxA(owner_ != nullptr ? owner_->getHost().getHwnd() : nullptr, text.getText(),
                            nextScene_.getText(), pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
            return nullptr;
        }
        // create refuses a name in use, so the old map has to go first. If the new one then fails,
        // the name stays empty.
        destroyObject(name);
    }
    // The arguments change places on the way: the callback travels as rect, fill as a, userValue
    // as b, hover as c, and the size in the last two.
    return create(name, FCSCType::kClickMap, reinterpret_cast<std::intptr_t>(source), callback, fill, userValue,
                  hover, width, height);
}

// The null source makes createClickMap use width and height, with fill index 0.
FCSignature* FCScenario::createClickmapFrom(const char* name, int width, int height, std::intptr_t callback,
                                            int userValue, int hover) {
    return createCheckedClickMap(name, nullptr, 0, callback, userValue, hover, width, height);
}

// The size is passed as 0, so a source is needed for a map of any extent.
FCSignature* FCScenario::createClickmapFile(const char* name, const char* source, std::intptr_t callback,
                                            int userValue, int hover) {
    return createCheckedClickMap(name, source, 0, callback, userValue, hover, 0, 0);
}

// Only the low byte of fill is kept: 300 becomes 44. It matters when the source names a viewport
// window, since a map read from a file does not use it.
FCSignature* FCScenario::createClickmapFill(const char* name, const char* source, int fill, std::intptr_t callback,
                                            int userValue, int hover) {
    return createCheckedClickMap(name, source, fill & 0xFF, callback, userValue, hover, 0, 0);
}

// Without useValue the number -2 is sent to mark the missing value, so -2 itself cannot be given
// as a real one.
FCSignature* FCScenario::createAnimationSurfaceFor(const char* name, const char* path, int cells, int value,
                                                   bool useValue) {
    return create(name, FCSCType::kAnimationSurface, reinterpret_cast<std::intptr_t>(path), cells,
                  useValue ? value : -2, 0, 0, 0, 0);
}

// ---- Window shortcuts ----

void FCScenario::createPopup(const char* name, const char* parent, int x, int y, int width, int height, int hidden,
                             bool kind6, const char* image, int extra) {
    // create copies the rectangle before it calls a window creator, so the address of this local
    // is enough.
    const FCRect rect = registryRect(x, y, width, height);
    // The last two settings swap: extra goes in as b and hidden as c, though hidden comes first in
    // the parameters here.
    create(name, kind6 ? FCVWin::kPopupViewport : FCVWin::kPopupViewportUntitled,
           reinterpret_cast<std::intptr_t>(parent), reinterpret_cast<std::intptr_t>(&rect),
           reinterpret_cast<std::intptr_t>(image), extra, hidden, 0, 0);
}

// The plain form sends 0 for both extra and hidden; createViewportEx sets them by flags.
void FCScenario::createViewport(const char* name, const char* parent, int x, int y, int width, int height,
                                const char* image) {
    const FCRect rect = registryRect(x, y, width, height);
    create(name, FCVWin::kViewport, reinterpret_cast<std::intptr_t>(parent), reinterpret_cast<std::intptr_t>(&rect),
           reinterpret_cast<std::intptr_t>(image), 0, 0, 0, 0);
}

namespace {

// The flags are single bits and may be combined: 5 asks for hidden and extra together.
constexpr int registryFlagHidden = 1;
constexpr int registryFlagTitled = 2;
constexpr int registryFlagExtra = 4;

}  // namespace

// Flags of 6 give the kPopupViewport kind with extra 1 and hidden 0; without the titled bit the
// untitled kind is made.
void FCScenario::createPopupEx(const char* name, const char* parent, int x, int y, int width, int height, int flags,
                               const char* image) {
    const FCRect rect = registryRect(x, y, width, height);
    create(name, (flags & registryFlagTitled) != 0 ? FCVWin::kPopupViewport : FCVWin::kPopupViewportUntitled,
           reinterpret_cast<std::intptr_t>(parent), reinterpret_cast<std::intptr_t>(&rect),
           reinterpret_cast<std::intptr_t>(image), (flags & registryFlagExtra) != 0 ? 1 : 0, (flags & registryFlagHidden) != 0 ? 1 : 0,
           0, 0);
}

// The titled bit has no effect here or in the two functions that follow, as it only chooses
// between the popup kinds.
void FCScenario::createViewportEx(const char* name, const char* parent, int x, int y, int width, int height,
                                  int flags, const char* image) {
    const FCRect rect = registryRect(x, y, width, height);
    create(name, FCVWin::kViewport, reinterpret_cast<std::intptr_t>(parent), reinterpret_cast<std::intptr_t>(&rect),
           reinterpret_cast<std::intptr_t>(image), (flags & registryFlagExtra) != 0 ? 1 : 0, (flags & registryFlagHidden) != 0 ? 1 : 0,
           0, 0);
}

void FCScenario::createViewport24Ex(const char* name, const char* parent, int x, int y, int width, int height,
                                    int flags, const char* image) {
    const FCRect rect = registryRect(x, y, width, height);
    create(name, FCVWin::kViewport24, reinterpret_cast<std::intptr_t>(parent),
           reinterpret_cast<std::intptr_t>(&rect), reinterpret_cast<std::intptr_t>(image),
           (flags & registryFlagExtra) != 0 ? 1 : 0, (flags & registryFlagHidden) != 0 ? 1 : 0, 0, 0);
}

// Differs from createViewport24Ex only in the window kind it asks for.
void FCScenario::createLayerViewportEx(const char* name, const char* parent, int x, int y, int width, int height,
                                       int flags, const char* image) {
    const FCRect rect = registryRect(x, y, width, height);
    create(name, FCVWin::kLayerViewport, reinterpret_cast<std::intptr_t>(parent),
           reinterpret_cast<std::intptr_t>(&rect), reinterpret_cast<std::intptr_t>(image),
           (flags & registryFlagExtra) != 0 ? 1 : 0, (flags & registryFlagHidden) != 0 ? 1 : 0, 0, 0);
}

// ---- Destruction ----

int FCScenario::destroyObject(const char* name) {
    // Returns 0 on every path, so a caller learns nothing from the result about whether something
    // was destroyed.
    if (owner_ == nullptr || name == nullptr) return 0;
    {
        // Lookup and removal share one hold, so no other thread can take the object away between
        // them. findObject enters the same lock again, which requires a lock that its own thread
        // may re-enter.
        FCLock hold(objectLock_);
        if (ScenarioObject* object = findObject(name)) {
            objects_.remove(object, pf::TRUE);
            return 0;
        }
    }
    // An object of that name has been dealt with first, and the lock is released by now, so a
    // window is torn down without holding up the registry.
    if (findWindow(name) != nullptr) destroyWindow(name);
    return 0;
}

// The list must end with a null pointer, since nothing else stops the walk. A caller should pass
// it as a pointer, because a plain 0 in a variable argument list is an int.
void FCScenario::destroyObjects(const char* name, ...) {
    if (name == nullptr) return;
    destroyObject(name);
    std::va_list names;
    va_start(names, name);
    const char* next = va_arg(names, const char*);
    // The first name may be repeated at the head of the list and is then skipped once: "a", "a",
    // "b", null destroys a and b.
    if (next != nullptr && pf::lstrcmpA(next, name) == 0) next = va_arg(names, const char*);
    for (; next != nullptr; next = va_arg(names, const char*)) destroyObject(next);
    va_end(names);
}

// ---- Links ----

namespace {

// The two names of a link request: each an object, else a window; kind2 is
// the second's type or kind.
struct RegistryPair {
    ScenarioObject* object1 = nullptr;
    FCVWin* window1 = nullptr;
    ScenarioObject* object2 = nullptr;
    FCVWin* window2 = nullptr;
    int kind2 = 0;
};

// False for a null name or a name that is neither an object nor a window.
bool registryFindPair(FCScenario& scenario, const char* name1, const char* name2, RegistryPair& pair) {
    if (name1 == nullptr || name2 == nullptr) return false;
    pair.object1 = scenario.findObject(name1);
    // An object wins over a window, so on success exactly one of the two pointers is set for each
    // name.
    pair.window1 = pair.object1 == nullptr ? scenario.findWindow(name1) : nullptr;
    pair.object2 = scenario.findObject(name2);
    pair.window2 = pair.object2 == nullptr ? scenario.findWindow(name2) : nullptr;
    if ((pair.object1 == nullptr && pair.window1 == nullptr) || (pair.object2 == nullptr && pair.window2 == nullptr))
        return false;
    // The test above has ensured that one of the two is there, so a null object means that the
    // window is not null.
    pair.kind2 = pair.object2 != nullptr ? pair.object2->type() : pair.window2->windowKind();
    return true;
}

}  // namespace

// The first name decides who handles the link: a window goes through linkWindowTo, while an object
// receives both names, the second partner and its kind in one request. If either name is unknown,
// nothing happens.
void FCScenario::linkObjects(const char* name1, const char* name2, int a, int b, int c) {
    RegistryPair pair;
    if (!registryFindPair(*this, name1, name2, pair)) return;
    if (pair.window1 != nullptr) {
        linkWindowTo(pair.window1, name1, name2, a, b, c);
        return;
    }
    pair.object1->linkWith({*this, name1, name2, pair.object2, pair.window2, pair.kind2, a, b, c});
}

void FCScenario::linkWindowTo(FCVWin* window, const char* name1, const char* name2, int a, int b, int c) {
    // A window can be linked only to an object, so a second name that is itself a window ends
    // here.
    ScenarioObject* object = findObject(name2);
    if (object == nullptr) return;
    const int kind = window->windowKind();
    if (kind == FCVWin::kPopupViewport) {
        // A popup passes the link to its client viewport: "Menu" becomes "MenuClient", which is
        // looked up afresh, and the link is dropped if no such name exists. The temporary name
        // lives until the call returns.
        linkObjects(registryClientName(name1).getText(), name2, a, b, c);
        return;
    }
    // Other window kinds take no links, and of the three numbers only a reaches the object.
    if (kind == FCVWin::kViewport) object->attachToViewport(*window, a);
}

// Mirrors linkObjects with the same lookup and the same order of partners; the three numbers are
// sent as 0.
void FCScenario::unlinkObjects(const char* name1, const char* name2) {
    RegistryPair pair;
    if (!registryFindPair(*this, name1, name2, pair)) return;
    if (pair.object1 != nullptr) {
        pair.object1->unlinkFrom({*this, name1, name2, pair.object2, pair.window2, pair.kind2, 0, 0, 0});
        return;
    }
    // Two windows are not linked by linkWindowTo, so there is nothing to undo between them.
    if (pair.object2 == nullptr) return;
    const int kind1 = pair.window1->windowKind();
    if (kind1 == FCVWin::kViewport) pair.object2->detachFromViewport(*pair.window1);
    // A popup viewport hands the request to its client viewport.
    if (kind1 == FCVWin::kPopupViewport) unlinkObjects(registryClientName(name1).getText(), name2);
}

// Links the first name with each later one in turn, always as the first partner. The list must end
// with a null pointer.
void FCScenario::linkObjectList(const char* name, ...) {
    if (name == nullptr) return;
    std::va_list names;
    va_start(names, name);
    const char* next = va_arg(names, const char*);
    // As in destroyObjects, a repeated first name is skipped once, which here keeps the object
    // from being linked with itself.
    if (next != nullptr && pf::lstrcmpA(next, name) == 0) next = va_arg(names, const char*);
    for (; next != nullptr; next = va_arg(names, const char*)) linkObjects(name, next, 0, 0, 0);
    va_end(names);
}

// The two links do not depend on each other: a null or unknown name2 is passed over, and name3 is
// still linked.
void FCScenario::linkPrintArea(const char* printArea, const char* name2, const char* name3) {
    linkObjects(printArea, name2, 0, 0, 0);
    linkObjects(printArea, name3, 0, 0, 0);
}

// Both names must be click maps, otherwise neither map is touched. The change is made in the
// destination; the source is what gets pasted.
void FCScenario::placeClickMap(const char* destination, const char* source, int x, int y, int key) {
    auto* to = registryAs<FCSCClickMap>(findObject(destination), FCSCType::kClickMap);
    auto* from = registryAs<FCSCClickMap>(findObject(source), FCSCType::kClickMap);
    if (to != nullptr && from != nullptr) to->body()->paste(*from->body(), x, y, key, true);
}

// Takes back what placeClickMap put in. No position is needed, as the source map alone says which
// part to remove.
void FCScenario::removeClickMap(const char* destination, const char* source) {
    auto* to = registryAs<FCSCClickMap>(findObject(destination), FCSCType::kClickMap);
    auto* from = registryAs<FCSCClickMap>(findObject(source), FCSCType::kClickMap);
    if (to != nullptr && from != nullptr) to->body()->unpaste(*from->body());
}

// ---- Animations ----

void FCScenario::relateAnimation(const char* area, const char* surface, const char* sequence, int a, int b, int c,
                                 int d) {
    auto* target = registryAs<ScenarioAnimationArea>(findObject(area), FCSCType::kAnimationArea);
    auto* cells = registryAs<FCSCAnimationSurface>(findObject(surface), FCSCType::kAnimationSurface);
    auto* steps = registryAs<ScenarioAnimationSequence>(findObject(sequence), FCSCType::kAnimationSequence);
    // The area, the cells and the sequence must all exist with their right types, so no half-made
    // relation is set up.
    if (target == nullptr || cells == nullptr || steps == nullptr) return;
    target->relateContainer(surface, cells->body(), steps, a, b, c, d);
}

// The -1 stands for a missing animation surface; otherwise the result is that of addFile.
int FCScenario::addAnimationFrame(const char* surface, const char* file, int key) {
    auto* cells = registryAs<FCSCAnimationSurface>(findObject(surface), FCSCType::kAnimationSurface);
    return cells != nullptr ? cells->body()->addFile(file, key) : -1;
}

// The name may be an animation area or an AVI view, and the area is looked for first. In both
// cases value only counts as zero or not zero.
void FCScenario::startAnimation(const char* name, int value) {
    if (auto* area = registryAs<ScenarioAnimationArea>(findObject(name), FCSCType::kAnimationArea)) {
        area->start(value != 0);
        return;
    }
    // A dynamic_cast of null gives null, so an unknown name and a window of another class both do
    // nothing.
    if (auto* view = dynamic_cast<FCAviView*>(findWindow(name))) view->play(value != 0);
}

// An animation area is simply started, and the viewport and the other arguments are ignored. Only
// a drawn animation needs the viewport as its target and returns the result of its start.
int FCScenario::playAnimation(const char* name, const char* viewport, int a, std::intptr_t b, int c) {
    ScenarioObject* object = findObject(name);
    if (object == nullptr) return 0;
    if (object->type() == FCSCType::kAnimationArea) {
        static_cast<ScenarioAnimationArea*>(object)->start(false);
        return 0;
    }
    // An object that cannot be played gives the distance of its type code from kDrawAnimation: a
    // print area gives 105 - 111 = -6.
    if (object->type() != FCSCType::kDrawAnimation) return object->type() - FCSCType::kDrawAnimation;
    FCVWin* target = findViewport(viewport);
    if (target == nullptr) return 0;
    FCDrawAnimation* animation = static_cast<FCSCDrawAnimation*>(object)->body();
    // Without a new callback the one set earlier stays in force.
    if (b != 0) animation->setCallback(reinterpret_cast<FCDrawAnimation::Callback>(b));
    return static_cast<int>(animation->start(target, c, a != 0));
}

// An object of that name ends the search even when its kind has nothing to stop, and gives 0. Only
// an AVI view returns the result of its own stop.
int FCScenario::stopAnimation(const char* name, int /*value*/) {
    if (ScenarioObject* object = findObject(name)) {
        if (object->type() == FCSCType::kAnimationArea) static_cast<ScenarioAnimationArea*>(object)->stop();
        if (object->type() == FCSCType::kDrawAnimation) static_cast<FCSCDrawAnimation*>(object)->body()->stop();
        return 0;
    }
    if (auto* view = dynamic_cast<FCAviView*>(findWindow(name))) return static_cast<int>(view->stop());
    return 0;
}

void FCScenario::backupAnimation(const char* name) {
    if (auto* area = registryAs<ScenarioAnimationArea>(findObject(name), FCSCType::kAnimationArea)) area->backup();
}

// Changes a sequence that already exists; an unknown name does not create one.
void FCScenario::setAnimationSequence(const char* name, const char* text, int loop) {
    if (auto* sequence = registryAs<ScenarioAnimationSequence>(findObject(name), FCSCType::kAnimationSequence))
        sequence->setSequence(text, loop);
}

void FCScenario::stopAnimationAreas() {
    // The lock is held across the stop calls too, so the list cannot change under the walk. Drawn
    // animations and AVI views are left running.
    FCLock hold(objectLock_);
    FCXListIterator<ScenarioObject> walk(&objects_);
    while (ScenarioObject* object = walk.next()) {
        if (object->type() == FCSCType::kAnimationArea) static_cast<ScenarioAnimationArea*>(object)->stop();
    }
}
