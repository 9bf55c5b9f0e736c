// The preview viewers of sub-command 42: characters over a background,
// event pictures fitted or at full size (scrolling, arrows, wheel zoom, the
// hint layer), movies and videos, one group of four fields after another.
// They are the writers' tools: outside an editor mode they do nothing.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using ViewerGroup = std::array<std::string, 4>;

// The input classes of the viewport's wait (bits 16 to 19).
constexpr int kViewerClassKey = 2;
constexpr int kViewerClassWheel = 8;
constexpr int kViewerKeyReturn = 13;
constexpr int kViewerKeyEscape = 27;
constexpr int kViewerKeySpace = 32;
// The wheel's low byte: 0 (towards) zooms in, 1 (away) zooms out.
constexpr int kViewerWheelIn = 0;
// The hint that a picture has a full-size view: layer 4 at level 12.
constexpr int kViewerHintLayer = 4;
constexpr int kViewerHintLevel = 12;
constexpr pf::DWORD kViewerHintTime = 400;
constexpr int kViewerHintFadeSlot = 3;
// The full-size view: the poll of the scroll zones, the arrows' step, the
// zoom's step and its smallest part, the draw flag.
constexpr int kViewerPollMs = 100;
constexpr int kViewerArrowStep = 8;
constexpr int kViewerZoomStepX = 40;
constexpr int kViewerZoomStepY = 30;
constexpr int kViewerZoomMinWidth = 400;
constexpr int kViewerZoomMinHeight = 300;
constexpr int kViewerFullSizeFlag = 0x10000;
// The scroll zones from an edge: near (32 pixels a poll) and far (16).
constexpr int kViewerZoneNear = 50;
constexpr int kViewerZoneFarX = 200;
constexpr int kViewerZoneFarY = 150;
constexpr int kViewerScrollNear = 32;
constexpr int kViewerScrollFar = 16;
// The background of the character viewer and the clear of the fitted view.
constexpr int kViewerBackgroundKind = 35;
constexpr int kViewerBackgroundParam = 3;
constexpr pf::ULONG kViewerBackgroundTime = 400;
constexpr int kViewerClearLevel = 255;
// The characters' transitions.
constexpr int kViewerEnterEffect = 9;
constexpr int kViewerEnterIgnored = 8;
constexpr int kViewerLeaveKind = 9;
constexpr int kViewerLastLeaveKind = 521;
// The movie viewer's slot, the video's minimum time.
constexpr int kViewerMovieSlot = 0;
constexpr pf::ULONG kViewerVideoMinimum = 2000;
// The delta animation viewer: its group kinds (1 places the animation, 2
// also a character) with their parameter counts, its defaults, the
// picture's transition, the character's entrance and exit, and the sound
// effect's channel, volumes and class.
constexpr int kDltPlaced = 1;
constexpr int kDltWithCharacter = 2;
constexpr int kDltPlacedValues = 6;
constexpr int kDltCharacterValues = 10;
constexpr int kDltDefaultSpeed = 16;
constexpr int kDltNoValue = -12345;
constexpr int kDltCgKind = 9;
constexpr int kDltCgParam = 16;
constexpr pf::ULONG kDltCgTime = 300;
constexpr int kDltEnterEffect = 9;
constexpr int kDltEnterIgnored = 8;
constexpr int kDltLeaveKind = 521;
constexpr int kDltEffectChannel = 1;
constexpr int kDltEffectVolume = 256;
constexpr int kDltEffectClass = 16;

// Complete groups only: every field is followed by "."; a last group with
// fewer than four fields is left out.
std::vector<ViewerGroup> viewerGroups(const FCString& list) {
    std::vector<ViewerGroup> groups;
    const std::string text = list.getText();
    ViewerGroup group;
    std::size_t field = 0;
    std::size_t start = 0;
    for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', start)) {
        group[field++] = text.substr(start, dot - start);
        start = dot + 1;
        if (field == group.size()) {
            groups.push_back(group);
            field = 0;
        }
    }
    return groups;
}

int viewerNumber(const std::string& field) { return FCString(field.c_str()).toInt(); }

int viewerClass(int input) { return (input >> 16) & 0xF; }

// The part kept inside the picture, its size no larger than the picture.
void viewerClampPart(FCRect& part, int pictureWidth, int pictureHeight) {
    const int w = std::min<int>(part.getWidth(), pictureWidth);
    const int h = std::min<int>(part.getHeight(), pictureHeight);
    const int x = std::clamp<int>(part.getLeft(), 0, pictureWidth - w);
    const int y = std::clamp<int>(part.getTop(), 0, pictureHeight - h);
    part.set(x, y, x + w, y + h);
}

int viewerScrollStep(int at, int extent, int far) {
    if (at < kViewerZoneNear) return -kViewerScrollNear;
    if (at < far) return -kViewerScrollFar;
    if (at > extent - kViewerZoneNear) return kViewerScrollNear;
    if (at > extent - far) return kViewerScrollFar;
    return 0;
}

// The part one wheel step further: zoomed in (smaller, never below 400 ×
// 300) or out (larger, never beyond the picture), about its centre.
// False when it cannot zoom that way.
bool viewerZoom(FCRect& part, bool in, int pictureWidth, int pictureHeight) {
    int w = part.getWidth();
    int h = part.getHeight();
    const int centreX = part.getLeft() + w / 2;
    const int centreY = part.getTop() + h / 2;
    if (in) {
        if (w <= kViewerZoomMinWidth && h <= kViewerZoomMinHeight) return false;
        w -= kViewerZoomStepX;
        h -= kViewerZoomStepY;
        if (w < kViewerZoomMinWidth || h < kViewerZoomMinHeight) {
            w = kViewerZoomMinWidth;
            h = kViewerZoomMinHeight;
        }
    } else {
        if (w >= pictureWidth || h >= pictureHeight) return false;
        w += kViewerZoomStepX;
        h += kViewerZoomStepY;
        if (w > pictureWidth) {
            w = pictureWidth;
            h = std::min(pictureWidth * 3 / 4, pictureHeight);
        } else if (h > pictureHeight) {
            h = pictureHeight;
            w = std::min(pictureHeight * 4 / 3, pictureWidth);
        }
    }
    part.set(centreX - w / 2, centreY - h / 2, centreX - w / 2 + w, centreY - h / 2 + h);
    viewerClampPart(part, pictureWidth, pictureHeight);
    return true;
}

}  // namespace

// ---- Waiting ----

// Return or Space (and any input of another kind) go on, Escape and the
// game's closing stop; a time-out, the mouse, the wheel and other keys wait
// again. The pending input is flushed afterwards.
bool PelorinSystem::viewerDecide() {
    bool next = true;
    for (;;) {
        const int input = hitwaitInput(-1, 0);
        if (input == FCLayerViewport::kResultTimeout) continue;
        if (input < 0) {
            next = false;
            break;
        }
        const int kind = viewerClass(input);
        if (kind == 1 || kind == 3 || kind == kViewerClassWheel) continue;
        if (kind == kViewerClassKey) {
            const int key = input & 0xFF;
            if (key == kViewerKeyReturn || key == kViewerKeySpace) break;
            if (key == kViewerKeyEscape) {
                next = false;
                break;
            }
            continue;
        }
        break;
    }
    viewerFlush();
    return next;
}

void PelorinSystem::viewerFlush() {
    if (FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr) viewport->clearClick(true);
}

// ---- Characters ----

void PelorinSystem::liteDrawCharacters(const FCString& list) {
    if (!isEditorMode()) return;
    AdvServices::CharacterManager* manager = characterManager();
    AdvServices::Character* shown = nullptr;
    int shownSlot = -1;
    for (const ViewerGroup& group : viewerGroups(list)) {
        int slot = viewerNumber(group[0]);
        int expression = viewerNumber(group[1]);
        int position = viewerNumber(group[2]);
        int fourth = AdvServices::kNoValue;
        const int cg = viewerNumber(group[3]);
        if (slot == 0) {
            FCString values[4];
            splitParam(FCString(group[2].c_str()), values, 4, ";", true);
            slot = values[0].toInt();
            expression = values[1].toInt();
            position = values[2].toInt();
            fourth = values[3].toInt();
        }
        if (cg >= 0) viewerBackground(cg);
        if (shown != nullptr && slot != shownSlot) {
            shown->leave(kViewerLeaveKind, 0, -1, -1, 0);
            shown = nullptr;
            shownSlot = -1;
        }
        if (AdvServices::Character* c = manager != nullptr ? manager->character(slot) : nullptr) {
            c->enter(expression, position, fourth, kViewerEnterEffect, -1, kViewerEnterIgnored, -1,
                     AdvServices::kNoValue, AdvServices::kNoValue, AdvServices::kNoValue, -1);
            shown = c;
            shownSlot = slot;
        }
        if (!viewerDecide()) break;
    }
    if (shown != nullptr) shown->leave(kViewerLastLeaveKind, 0, -1, -1, 0);
}

// The background of the character viewer: a picture as high as the view
// shows its left part, one as wide its bottom part, another one whole.
void PelorinSystem::viewerBackground(int cg) {
    FCString file;
    createCgFilename(file, cg);
    UxImageInfo info;
    if (!info.probe(file.getText(), static_cast<pf::LONG>(dk(cg, 0)))) return;
    const int w = info.getWidth();
    const int h = info.getHeight();
    FCRect part(0, 0, w, h);
    if (h == viewHeight()) {
        part.set(0, 0, std::min(w, viewWidth()), h);
    } else if (w == viewWidth()) {
        const int top = std::max(h - viewHeight(), 0);
        part.set(0, top, w, top + std::min(h, viewHeight()));
    }
    draw(cg, kViewerBackgroundKind, kViewerBackgroundParam, kViewerBackgroundTime, 0, 0, 0, &part, -1, -1, 0, 0, 0);
}

// ---- Event pictures ----

void PelorinSystem::liteDrawEvents(const FCString& list, bool fullSize) {
    if (!isEditorMode()) return;
    bool full = fullSize;
    try {
        for (const ViewerGroup& group : viewerGroups(list)) {
            const int id = viewerNumber(group[0]);
            int transition = viewerNumber(group[1]);
            if (transition == 0) transition = 9;
            const ViewerDraw how{id, transition, viewerNumber(group[2]), viewerNumber(group[3])};
            ViewerStep step = ViewerStep::Next;
            for (;;) {
                if (full && id < 0) break;  // a negative id has no full-size view
                step = full ? viewerFullSize(how) : viewerFitted(how);
                if (step != ViewerStep::Switch) break;
                full = !full;
            }
            if (step == ViewerStep::Stop) break;
        }
    } catch (const Diagnostic&) {
        // A picture that cannot be loaded ends the viewer.
    }
    viewerHint(false);
}

void PelorinSystem::viewerHint(bool on) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    // The game's own hint picture: nothing to fade without it.
    if (viewport == nullptr || !viewport->isLayerInUse(kViewerHintLayer)) return;
    if (!on && viewport->getLayer(kViewerHintLayer)->getLevel() == 0) return;
    asyncSubsystem().tmFadeEngine(kViewerHintFadeSlot, correctSkipDword(kViewerHintTime, 0), kViewerHintLayer,
                                  on ? kViewerHintLevel : 0, -1, 0, -1, 0, -1, 0);
}

void PelorinSystem::viewerToggleHint() {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || !viewport->isLayerInUse(kViewerHintLayer)) return;
    viewerHint(viewport->getLayer(kViewerHintLayer)->getLevel() == 0);
}

PelorinSystem::ViewerStep PelorinSystem::viewerFitted(const ViewerDraw& how) {
    FCString file;
    createCgFilename(file, how.id);
    FCVSurface24 picture;
    picture.load(file.getText(), 0, static_cast<pf::LONG>(dk(how.id, 0)));
    const int vw = viewWidth();
    const int vh = viewHeight();
    const int pw = picture.getWidth();
    const int ph = picture.getHeight();
    if (pw <= 0 || ph <= 0) return ViewerStep::Next;
    // Fitted keeping the proportions: the side that limits fills the view.
    int w = vw;
    int h = static_cast<int>(static_cast<long long>(ph) * vw / pw);
    if (h > vh) {
        h = vh;
        w = static_cast<int>(static_cast<long long>(pw) * vh / ph);
    }
    if (w < vw || h < vh) draw(static_cast<int>(UxAdvSystem::kColourPicture), kViewerClearLevel, 0, 0, 0, 0, 0,
                               nullptr, -1, -1, 0, 0, 0);
    FCVSurface24 fitted(w, h);
    picture.stretchTo(fitted, 0, 0, w, h);
    asyncSubsystem().draw(&fitted, how.transition, static_cast<pf::DWORD>(how.a), static_cast<pf::DWORD>(how.b),
                          (vw - w) / 2, (vh - h) / 2);
    const bool larger = pw > vw || ph > vh;
    viewerHint(larger);
    for (;;) {
        const int input = hitwaitInput(-1, 0);
        if (input == FCLayerViewport::kResultTimeout) continue;
        if (input < 0) return ViewerStep::Stop;
        if (viewerClass(input) != kViewerClassKey) return ViewerStep::Next;
        const int key = input & 0xFF;
        if (key == kViewerKeyEscape) return ViewerStep::Stop;
        if (key == kViewerKeySpace) return ViewerStep::Switch;
        if (key == pf::VK_F1 && larger) viewerToggleHint();
        if (key == kViewerKeyReturn) return ViewerStep::Next;
    }
}

PelorinSystem::ViewerStep PelorinSystem::viewerFullSize(const ViewerDraw& how) {
    FCString file;
    createCgFilename(file, how.id);
    UxImageInfo info;
    if (!info.probe(file.getText(), static_cast<pf::LONG>(dk(how.id, 0)))) return ViewerStep::Next;
    const int pw = info.getWidth();
    const int ph = info.getHeight();
    const int vw = viewWidth();
    const int vh = viewHeight();
    FCRect& part = editor_.eventViewerPart;
    if (part.getWidth() <= 0 || part.getHeight() <= 0 || part.getRight() > pw || part.getBottom() > ph ||
        part.getLeft() < 0 || part.getTop() < 0) {
        part.set(0, 0, std::min(vw, pw), std::min(vh, ph));
    }
    auto show = [&] {
        draw(how.id, how.transition, how.a, static_cast<pf::ULONG>(how.b), 0, 0, 0, &part, -1, -1,
             kViewerFullSizeFlag, 0, 0);
    };
    show();
    const bool larger = pw > vw || ph > vh;
    viewerHint(larger);
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    for (;;) {
        const int input = hitwaitInput(larger ? kViewerPollMs : -1, 0);
        const FCRect before = part;
        if (input == FCLayerViewport::kResultTimeout) {
            FCPoint at;
            if (!larger || viewport == nullptr || !viewport->getCursorPos(&at)) continue;
            if (at.x < 0 || at.y < 0 || at.x >= vw || at.y >= vh) continue;
            part.offset(viewerScrollStep(at.x, vw, kViewerZoneFarX), viewerScrollStep(at.y, vh, kViewerZoneFarY));
        } else if (input < 0) {
            return ViewerStep::Stop;
        } else if (viewerClass(input) == kViewerClassKey) {
            const int key = input & 0xFF;
            if (key == kViewerKeyEscape) return ViewerStep::Stop;
            if (key == kViewerKeyReturn) return ViewerStep::Next;
            if (!larger) continue;
            if (key == kViewerKeySpace) return ViewerStep::Switch;
            if (key == pf::VK_F1) viewerToggleHint();
            if (key == pf::VK_LEFT) part.offset(-kViewerArrowStep, 0);
            if (key == pf::VK_RIGHT) part.offset(kViewerArrowStep, 0);
            if (key == pf::VK_UP) part.offset(0, -kViewerArrowStep);
            if (key == pf::VK_DOWN) part.offset(0, kViewerArrowStep);
        } else if (viewerClass(input) == kViewerClassWheel) {
            if (!larger) continue;
            viewerZoom(part, (input & 0xFF) == kViewerWheelIn, pw, ph);
        } else {
            return ViewerStep::Next;
        }
        viewerClampPart(part, pw, ph);
        if (part != before) show();
    }
}

// ---- Movies and videos ----

void PelorinSystem::liteDrawMovie(const FCString& list) {
    if (!isEditorMode()) return;
    for (const ViewerGroup& group : viewerGroups(list)) {
        const int id = viewerNumber(group[0]);
        if (id < 0) continue;
        enterMovie(kViewerMovieSlot, id, -1, viewerNumber(group[1]), false, 0, 0, 0, 0, 0);
        leaveMovie(kViewerMovieSlot, 1, -1, isInstant());
    }
}

// ---- Delta animations ----

// One group of the delta animation viewer: what it plays and where.
struct PelorinSystem::DltGroup {
    int animation = -1;
    int effect = -1;
    int layer = -1;
    int x = 0;
    int y = 0;
    int speed = kDltDefaultSpeed;
    int flags = 0;
    int cg = -1;
    int character = -1;
    int characterValues[3] = {0, 0, kDltNoValue};
};

void PelorinSystem::liteDrawDlt(FCString& list) {
    list.rewind();
    for (;;) {
        FCString fields[4];
        int read = 0;
        while (read < 4 && list.token(fields[read], ".") != FCString::kNoToken) ++read;
        if (read < 4) return;
        DltGroup group;
        group.animation = fields[0].toInt();
        group.effect = fields[1].toInt();
        dltReadParameters(fields[2].toInt(), fields[3], group);
        if (group.animation >= 0) dltPlay(group);
    }
}

void PelorinSystem::dltReadParameters(int kind, const FCString& parameters, DltGroup& group) {
    if (kind != kDltPlaced && kind != kDltWithCharacter) return;
    FCString values[kDltCharacterValues];
    splitParam(parameters, values, kind == kDltPlaced ? kDltPlacedValues : kDltCharacterValues, ";", false);
    group.layer = cmdLid2lid(values[0].toInt());
    group.x = values[1].toInt();
    group.y = values[2].toInt();
    group.speed = values[3].toInt();
    group.flags = values[4].toInt() == -1 ? 0 : values[4].toInt();
    group.cg = values[5].toInt();
    if (kind != kDltWithCharacter) return;
    group.character = values[6].toInt();
    for (int i = 0; i < 3; ++i) group.characterValues[i] = values[7 + i].toInt();
}

void PelorinSystem::dltPlay(const DltGroup& group) {
    if (group.cg >= 0)
        draw(group.cg, kDltCgKind, kDltCgParam, kDltCgTime, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    AdvServices::CharacterManager* manager = group.character > 0 ? characterManager() : nullptr;
    if (AdvServices::Character* c = manager != nullptr ? manager->character(group.character) : nullptr) {
        c->enter(group.characterValues[0], group.characterValues[1], group.characterValues[2], kDltEnterEffect, -1,
                 kDltEnterIgnored, -1, kDltNoValue, kDltNoValue, kDltNoValue, -1);
        c->leave(kDltLeaveKind, 0, -1, -1, 0);
    }
    if (group.effect >= 0)
        playEffect(kDltEffectChannel, group.effect, true, kEffectExtension, kDltEffectVolume, kDltEffectVolume,
                   kDltEffectClass, false);
    viewAnimation(group.animation, group.layer, group.speed, static_cast<pf::ULONG>(group.flags), group.x, group.y,
                  -1, -1, -2, 0);
    if (group.effect >= 0) leaveEffect(0, kDltEffectChannel);
}

void PelorinSystem::liteDrawVideo(const FCString& list) {
    if (!isEditorMode()) return;
    for (const ViewerGroup& group : viewerGroups(list)) {
        const int id = viewerNumber(group[0]);
        if (id < 0) continue;
        playVideo(id, static_cast<pf::ULONG>(viewerNumber(group[2])), kViewerVideoMinimum, -1, checkSystemFlag(0),
                  nullptr, -1, nullptr);
    }
}
