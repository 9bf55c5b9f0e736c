// The layer effect commands: blinks, moves along paths or to points, fades
// with their level steps, masks and stills, each over the scheduler's
// numbered slots or the adventure system's own; and the two movements of
// the view's display window, its path and its quake, which run here on the
// scenario thread.
#include <iterator>
#include <string>

#include "adv/UxAdvSystem.h"
#include "adv/state/LocalHolder.h"
#include "effects/AsyncSeq.h"
#include "effects/TmAsyncFade.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// ENTERBLINK: the fields s0 is split into, the entries and each entry's
// width (a layer and its blink values) by variant; a later variant reads
// as the last one here.
struct BlinkShape {
    int fields;
    int entries;
    int width;
};
constexpr BlinkShape kBlinkShapes[] = {{22, 3, 7}, {25, 3, 8}, {33, 4, 8}};
constexpr int kBlinkShapeCount = static_cast<int>(std::size(kBlinkShapes));
// The seven values of a blink; an entry of seven fields has six, the last 0.
constexpr int kBlinkValues = 7;

// ENTERMOVE: slot, time and the rest; a negative time reads the rest as six
// (layer, path) pairs, any other as the point form's switches and six
// (layer, x, y, acceleration) entries.
constexpr int kMoveHeadFields = 3;
constexpr int kPathFields = 12;
constexpr int kPointFields = 26;
constexpr int kPointEntryWidth = 4;
constexpr int kPointFirstEntry = 2;
// The lowest layer ENTERMOVE does not take: -1 in variant 0 (the window,
// -2, unreachable), -3 from variant 1 on.
constexpr int kMoveLowestV0 = -1;
constexpr int kMoveLowest = -3;
// The layer that names the view's display window in a path.
constexpr int kWindowLayer = -2;

// The path codes and the steps they append.
constexpr int kPathRestart = 0;
constexpr int kPathInitialPosition = 1;
constexpr int kPathBase = 2;
constexpr int kPathRelative = 3;
constexpr int kPathRelativeSegment = 4;
constexpr int kPathLabel = 5;
constexpr int kPathRepeatToLabel = 6;
constexpr int kPathSound = 7;
constexpr int kPathRepeat = 8;
constexpr int kPathDisplacement = 9;
constexpr int kPathClose = 255;
// An item with no time of its own.
constexpr pf::DWORD kPathNoTime = 0xFFFFFFFF;
// The path's sound effects: their mute kind, extension and volume.
constexpr int kPathSoundKind = UxAdvSystem::kPlainEffectKind;
constexpr char kPathSoundExtension[] = ".wav";
constexpr int kPathSoundVolume = 256;
constexpr int kPathSoundBuffer = 20;

// ENTERFADE: slot, asynchronous switch, eight (target, level, time, start)
// entries.
constexpr int kFadeFields = 34;
constexpr int kFadeEntries = 8;
constexpr int kFadeEntryWidth = 4;
constexpr int kFadeFirstEntry = 2;

// ENTERMASK's play length: the whole animation, or none (its end at once).
constexpr pf::ULONG kMaskWholeLength = 0xFFFFFFFF;

// QUAKE: the layer quake and the window quake; its layers from i7, ended
// by -2 for quake2.
constexpr int kQuakeLayers = 0;
constexpr int kQuakeWindow = 1;
constexpr int kQuakeFirstLayer = 7;
constexpr int kQuakeLayerCount = 8;
constexpr int kQuakeListEnd = -2;

// Dot-separated number tokens, each read as FCString reads a number;
// blanks, tabs and full stops between them are skipped.
class DotTokens {
public:
    explicit DotTokens(const char* text) : p_(text != nullptr ? text : "") {}

    // The next token as a number, signed (all 32 bits kept either way).
    bool next(long& value) {
        std::string token;
        if (!nextToken(token)) return false;
        const FCString text(token.c_str());
        value = token[0] == '-' ? static_cast<long>(text.toInt()) : static_cast<long>(static_cast<int>(text.toULong()));
        return true;
    }
    // The next n tokens; false when the text ends first.
    bool next(long* values, int n) {
        for (int k = 0; k < n; ++k)
            if (!next(values[k])) return false;
        return true;
    }

private:
    bool nextToken(std::string& token) {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '.') ++p_;
        if (*p_ == '\0') return false;
        const char* start = p_;
        while (*p_ != '\0' && *p_ != '.' && *p_ != ' ' && *p_ != '\t') ++p_;
        token.assign(start, p_);
        return true;
    }

    const char* p_;
};

// The text with its leading blanks and tabs dropped.
const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

int asInt(long value) { return static_cast<int>(value); }
pf::DWORD asTime(long value) { return static_cast<pf::DWORD>(value); }

}  // namespace

// ---- Stills ----

void PelorinSystem::cmdStill(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    still(cmdLid2lid(i[0]), cmdLid2lid(i[1]), cmdLid2lid(i[2]), cmdLid2lid(i[3]), cmdLid2lid(i[4]), cmdLid2lid(i[5]));
}

void PelorinSystem::cmdEnterStill(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    enterStill(cmdLid2lid(i[0]), cmdLid2lid(i[1]), cmdLid2lid(i[2]), cmdLid2lid(i[3]), cmdLid2lid(i[4]),
               cmdLid2lid(i[5]));
}

void PelorinSystem::cmdLeaveStill(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    leaveStill(i[0] != 0, correctSkipDword(static_cast<pf::ULONG>(i[1]), 0), i[2]);
}

// ---- Blinks ----

void PelorinSystem::cmdEnterBlink(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int variant = record.variant();
    const BlinkShape& shape = kBlinkShapes[variant < kBlinkShapeCount ? variant : kBlinkShapeCount - 1];
    const CommandFields f(record.strings[0], shape.fields);
    const int slot = f.toInt(0);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    scheduler.tmInitBlink(slot);
    bool prepared = false;
    for (int e = 0; e < shape.entries; ++e) {
        const int at = 1 + e * shape.width;
        // An entry the text does not reach is no entry.
        if (at >= f.filled()) break;
        const int layer = cmdLid2lid(f.toInt(at));
        if (layer < 0) continue;
        int v[kBlinkValues] = {};
        for (int k = 0; k + 1 < shape.width; ++k) v[k] = f.toInt(at + 1 + k);
        scheduler.tmPrepareBlink(slot, layer, v[0], v[1], static_cast<pf::DWORD>(v[2]), static_cast<pf::DWORD>(v[3]),
                                 static_cast<pf::DWORD>(v[4]), static_cast<pf::DWORD>(v[5]),
                                 static_cast<pf::DWORD>(v[6]));
        prepared = true;
    }
    if (prepared) scheduler.tmExecBlink(slot);
}

void PelorinSystem::cmdLeaveBlink(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    if (record.variant() == 1) {
        asyncSubsystem().tmExitBlink(i[0], i[1] != 0);
    } else {
        asyncSubsystem().tmExitBlink(0, i[0] != 0);
    }
}

// ---- Moves ----

namespace {

// The path of one (layer, path text) pair, read from its codes. The sound
// steps load their effects now, unless effects are muted.
class PathReader {
public:
    PathReader(PelorinSystem& system, int layer) : system_(system), layer_(layer) {}

    void read(const char* text, AsyncSeq& path) {
        path.create();
        DotTokens tokens(text);
        long code = 0;
        bool closed = false;
        while (tokens.next(code)) {
            if (!step(tokens, static_cast<int>(code), path, closed)) break;
        }
        if (!closed) path.closeSequence();
    }

private:
    // One code and its arguments; false when the text ends inside them.
    bool step(DotTokens& tokens, int code, AsyncSeq& path, bool& closed) {
        scobjLayerViewport* view = system_.view();
        long a[4] = {};
        switch (code) {
        case kPathRestart:
            path.create();
            break;
        case kPathInitialPosition:
            path.append_cmd(AsyncSeq::kInitialPosition, 0, 0, 0, 0, kPathNoTime, view, layer_);
            break;
        case kPathBase: {
            if (!tokens.next(a, 2)) return false;
            int x = 0;
            int y = 0;
            here(x, y);
            path.append_cmd(AsyncSeq::kCursor, a[0] == PelorinSystem::kParamNotGiven ? x : asInt(a[0]),
                            a[1] == PelorinSystem::kParamNotGiven ? y : asInt(a[1]), 0, 0, kPathNoTime, nullptr, -1);
            break;
        }
        case kPathRelative:
            if (!tokens.next(a, 4)) return false;
            path.append_relative(asTime(a[0]), asInt(a[1]), asInt(a[2]), asInt(a[3]), view, layer_);
            break;
        case kPathRelativeSegment:
            if (!tokens.next(a, 4)) return false;
            path.append_cmd(AsyncSeq::kRelativeSegment, asInt(a[1]), asInt(a[2]), 0, asInt(a[3]), asTime(a[0]),
                            view, layer_);
            break;
        case kPathLabel:
            path.append_cmd(AsyncSeq::kLabel, 0, 0, 0, 0, kPathNoTime, nullptr, -1);
            break;
        case kPathRepeatToLabel:
            if (!tokens.next(a, 1)) return false;
            path.append_cmd(AsyncSeq::kRepeatToLabel, asInt(a[0]), 0, 0, 0, kPathNoTime, nullptr, -1);
            break;
        case kPathSound:
            if (!tokens.next(a, 2)) return false;
            sound(asInt(a[0]), asInt(a[1]), path);
            break;
        case kPathRepeat:
            if (!tokens.next(a, 1)) return false;
            path.append_cmd(AsyncSeq::kRepeat, asInt(a[0]), 0, 0, 0, kPathNoTime, nullptr, -1);
            break;
        case kPathDisplacement:
            if (!tokens.next(a, 4)) return false;
            path.append_addabs(asTime(a[0]), asInt(a[1]), asInt(a[2]), asInt(a[3]));
            break;
        case kPathClose:
            path.closeSequence();
            closed = true;
            return true;
        default:
            // Unknown codes are skipped.
            return true;
        }
        closed = false;
        return true;
    }

    // Where the layer stands; (0, 0) for the window.
    void here(int& x, int& y) {
        x = 0;
        y = 0;
        if (layer_ < 0 || system_.view() == nullptr) return;
        FCRect place;
        if (system_.view()->getLayerRect(place, layer_)) {
            x = place.getLeft();
            y = place.getTop();
        }
    }

    // The effect loaded into its effect channel at the effects' volume,
    // and the step that starts it.
    void sound(int channel, int number, AsyncSeq& path) {
        if (system_.isMuteEffect(kPathSoundKind)) return;
        const int device = system_.getRawEffectChannel(channel);
        if (device < 0) return;
        FCString file;
        system_.createSoundFilename(file, number, kPathSoundExtension);
        FCScenario* scenario = system_.scenarioPtr();
        scenario->loadSound(device, file.getText(), nullptr, 0, 0, kPathSoundBuffer);
        int left = kPathSoundVolume;
        int right = kPathSoundVolume;
        system_.correctEffectVolume(left, right, kPathSoundKind);
        scenario->getWaveDevice().setVolume(device, left, right);
        path.append_cmd(AsyncSeq::kSoundCue, device, 0, 0, 0, kPathNoTime, nullptr, -1);
    }

    PelorinSystem& system_;
    int layer_;
};

}  // namespace

void PelorinSystem::cmdEnterMove(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields head(record.strings[0], kMoveHeadFields, ",", true);
    const int slot = head.toInt(0);
    const int time = head.toInt(1);
    const int lowest = record.variant() == 0 ? kMoveLowestV0 : kMoveLowest;
    UxAsyncSubsystem& scheduler = asyncSubsystem();

    if (time < 0) {
        const CommandFields pairs(head.text(2), kPathFields);
        AsyncSeq windowPath;
        bool hasWindowPath = false;
        bool prepared = false;
        for (int k = 0; k + 1 < kPathFields && k < pairs.filled(); k += 2) {
            const int layer = cmdLid2lid(pairs.toInt(k));
            if (layer <= lowest) continue;
            AsyncSeq path;
            PathReader(*this, layer).read(pairs.text(k + 1).getText(), path);
            if (layer == kWindowLayer) {
                windowPath = path;
                hasWindowPath = true;
            } else {
                scheduler.tmPrepareMove(slot, layer, path);
                prepared = true;
            }
        }
        if (prepared) scheduler.tmExecMove(slot, true);
        if (hasWindowPath && !isInstant()) moveWindowAlong(windowPath);
        return;
    }

    const CommandFields f(head.text(2), kPointFields);
    const bool async = f.toInt(0) != 0;
    const bool relative = f.toInt(1) != 0;
    const pf::DWORD duration = !async && isValidLoadIndex() ? 0 : static_cast<pf::DWORD>(time);
    for (int at = kPointFirstEntry; at + kPointEntryWidth <= kPointFields && at < f.filled(); at += kPointEntryWidth) {
        FCString layerText = f.text(at);
        FCString xText = f.text(at + 1);
        FCString yText = f.text(at + 2);
        const int layer = cmdLid2lid(calcExpression(layerText, holder));
        if (layer <= lowest) continue;
        int x = calcExpression(xText, holder);
        int y = calcExpression(yText, holder);
        if (!relative) {
            calcExtraPos(layer, x, y);
        } else if (layer >= 0 && view() != nullptr) {
            FCRect place;
            view()->getLayerRect(place, layer);
            x += place.getLeft();
            y += place.getTop();
        }
        scheduler.tmPrepareMove(slot, layer, duration, x, y, f.toInt(at + 3));
    }
    scheduler.tmExecMove(slot, async);
}

void PelorinSystem::cmdLeaveMove(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExitMove(record.ints[0], record.ints[1] != 0, false);
}

// ---- Fades ----

void PelorinSystem::cmdEnterFade(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], kFadeFields);
    const int slot = f.toInt(0);
    const bool async = f.toInt(1) != 0;
    const bool atOnce = !async && isInstant();
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    for (int e = 0; e < kFadeEntries; ++e) {
        const int at = kFadeFirstEntry + e * kFadeEntryWidth;
        if (at >= f.filled()) break;
        // "layer.steps": the layer an expression, the level steps after it.
        const CommandFields target(f.text(at), 2, ".", true);
        FCString layerText(skipBlanks(target.text(0).getText()));
        const int layer = cmdLid2lid(calcExpression(layerText, holder));
        const pf::DWORD time = atOnce ? 0 : static_cast<pf::DWORD>(f.toInt(at + 2));
        const pf::DWORD start = atOnce ? 0 : static_cast<pf::DWORD>(f.toInt(at + 3));
        TmAsyncFadeData* entry = nullptr;
        if (layer >= 0) entry = scheduler.tmPrepareFade(slot, time, layer, f.toInt(at + 1), start);
        const char* steps = skipBlanks(target.text(1).getText());
        if (entry == nullptr || *steps == '\0') continue;
        DotTokens tokens(steps);
        long ignored = 0;
        if (!tokens.next(ignored)) continue;
        long triple[3] = {};
        while (tokens.next(triple, 3)) {
            entry->appendSeq(static_cast<int>(static_cast<pf::DWORD>(triple[0])),
                             static_cast<int>(static_cast<pf::DWORD>(triple[1])), asInt(triple[2]));
        }
    }
    scheduler.tmExecFade(slot, async);
}

void PelorinSystem::cmdLeaveFade(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    const bool finish = record.variant() >= 1 && i[2] != 0;
    asyncSubsystem().tmExitFade(i[0], i[1] != 0, finish);
}

// ---- Masks ----

void PelorinSystem::cmdEnterMask(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    billboardAnimation(cmdLid2lid(i[0]), i[1], i[2], i[3], isInstant() ? 0 : kMaskWholeLength);
}

// ---- Quakes and the display window ----

void PelorinSystem::cmdQuake(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (isValidLoadIndex()) return;
    const int* i = record.ints;
    if (i[1] == kQuakeLayers) {
        int layers[kQuakeLayerCount + 1];
        for (int k = 0; k < kQuakeLayerCount; ++k) layers[k] = cmdLid2lid(i[kQuakeFirstLayer + k]);
        layers[kQuakeLayerCount] = kQuakeListEnd;
        quake2(i[0], layers, static_cast<pf::ULONG>(i[2]), i[3], i[4], i[5], i[6]);
    } else if (i[1] == kQuakeWindow) {
        if (isAllSkip() || isBlockSkip()) return;
        quakeWindow(i[2], i[3], i[4], i[5]);
    }
}

namespace {

// The view's display window and its size; null without a view.
struct DisplayWindow {
    pf::HWND hwnd = nullptr;
    pf::HWND own = nullptr;
    int width = 0;
    int height = 0;

    explicit DisplayWindow(scobjLayerViewport* view) {
        FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
        if (viewport == nullptr) return;
        hwnd = viewport->getDisplayHwnd();
        own = viewport->getHwnd();
        pf::RECT r{};
        if (hwnd != nullptr && pf::GetWindowRect(hwnd, &r)) {
            width = r.right - r.left;
            height = r.bottom - r.top;
        }
    }
    void moveTo(int x, int y) const {
        if (hwnd != nullptr) pf::MoveWindow(hwnd, x, y, width, height, pf::TRUE);
    }
    // Back in its place; the view's own window repainted.
    void home() const {
        moveTo(0, 0);
        if (own == nullptr) return;
        pf::InvalidateRect(own, nullptr, pf::FALSE);
        pf::UpdateWindow(own);
    }
};

// The path's step: 1 ms on the clock, once the game is not quitting
// (ExitScenarioException then).
void windowPathPause() {
    UxAsyncSubsystem::waitOrQuit(nullptr, 0);
    pf::Sleep(1);
}

// The quake's half period, cut short when the game quits.
void windowQuakePause(pf::DWORD ms) { UxAsyncSubsystem::waitOrQuit(nullptr, ms); }

}  // namespace

void PelorinSystem::moveWindowAlong(AsyncSeq& path) {
    const DisplayWindow window(view());
    if (window.hwnd == nullptr) return;
    const pf::DWORD start = pf::timeGetTime();
    path.revert();
    try {
        for (pf::DWORD t = 0;;) {
            int x = 0;
            int y = 0;
            const pf::DWORD status = path.get(t, x, y);
            if ((status & AsyncSeq::kAtLastSegment) != 0) window.moveTo(x, y);
            if ((status & AsyncSeq::kEnded) != 0) break;
            window.moveTo(x, y);
            windowPathPause();
            t = pf::timeGetTime() - start;
        }
    } catch (...) {
        window.home();
        throw;
    }
    window.home();
}

void PelorinSystem::quakeWindow(int period, int count, int dx, int dy) {
    const DisplayWindow window(view());
    if (window.hwnd == nullptr) return;
    const pf::DWORD half = period / 2 > 0 ? static_cast<pf::DWORD>(period / 2) : 0;
    try {
        for (int k = 0; k < count; ++k) {
            window.moveTo(dx, dy);
            windowQuakePause(half);
            window.moveTo(-dx, -dy);
            windowQuakePause(half);
        }
    } catch (...) {
        window.home();
        throw;
    }
    window.home();
}
