// The wait for the reader after a message (hitwait), the hit-wait object's
// procedure, the in-window history, the action results as the waits read
// them.
#include <iterator>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "message/PrintLinkBlock.h"
#include "message/UxHitwaitGuard.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "platform/windows/Keyboard.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The input wait's options: the base, with long pushes (system flag 7),
// with flicks (system flag 6), with link blocks to point at.
constexpr int kHitwaitOptions = 0x85;
constexpr int kHitwaitLongPushOptions = 0xCD;
constexpr int kHitwaitFlickOptions = 0x18;
constexpr int kHitwaitLinkOptions = 0x08;
constexpr int kHitwaitFlickFlag = 6;
constexpr int kHitwaitLongPushFlag = 7;
// The history viewer's options.
constexpr int kHistoryOptions = 13;
// The kinds of the wait's results (their high half) and the notices.
constexpr int kHitwaitKindHover = 0x10000;
constexpr int kHitwaitKindKey = 0x20000;
constexpr int kHitwaitKindNotice = 0x30000;
constexpr int kHitwaitKindWheel = 0x80000;
constexpr int kHitwaitKindLongPush1 = 0xA0000;
constexpr int kHitwaitKindLongPush2 = 0xB0000;
constexpr int kHitwaitNoticeVoiceEnd = 2;
constexpr int kHitwaitNoticeEnvVoice = 255;
// After the voice of an auto-mode message has ended, the reader gets this
// long before the next line.
constexpr pf::DWORD kHitwaitVoiceEndPause = 200;
// Below this time-out a held Shift or right button cancels auto mode.
constexpr int kHitwaitAutoCancelWindow = 20;
// The keys that still end the wait while the keys are disabled.
constexpr int kHitwaitDisabledKeys[] = {13, 27, 32, 34, 88, 90};
// The voice channel the end of a wait stops (every voice).
constexpr int kHitwaitStopVoices = -3;
// Local flags: the wheel's two screens exchanged.
constexpr int kHitwaitWheelSwapFlag = 2;
// The link types.
constexpr int kLinkJump = 0;
constexpr int kLinkCall = 1;
constexpr int kLinkUrl = 2;
constexpr int kLinkBillboard = 3;
// The link highlight: the pointer's press and drag states that keep it,
// its show and hide effect, its key (the top-left pixel), level and colour.
constexpr int kHitwaitPressStates = 0x300;
constexpr int kHitwaitHighlightEffect = 1;
constexpr int kHitwaitHighlightKey = -1;
constexpr int kHitwaitHighlightLevel = 16;
constexpr int kHitwaitHighlightRed = 160;
constexpr int kHitwaitHighlightGreen = 240;
constexpr int kHitwaitHighlightBlue = 176;
// A request that the end of the wait raises: the title, quit.
constexpr int kHitwaitTitle = 1;
constexpr int kHitwaitQuit = 2;

// The kind of a wait's result. The pointer leaving every item comes as
// the hover of item -1, one below the kind itself: a hover too, not a
// click on an item.
int hitwaitKind(int input) {
    // The leave code is kHitwaitKindHover - 1, that is 0xFFFF, and would otherwise fall under the
    // click range.
    if (input == kHitwaitKindHover - 1) return kHitwaitKindHover;
    // Keeps the high half as the kind: 0x2000D gives 0x20000, a key, with 13 in the low half.
    // Anything below 0x10000 gives 0, negative results too, so a test for a click must also ask
    // input >= 0.
    return input >= kHitwaitKindHover ? (input & 0x7FFF0000) : 0;
}

// The high bit is the key's state now. The low bit, pressed since the last query, is left out, so
// a short press between two calls does not count.
bool hitwaitKeyDown(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

template <class F>
struct HitwaitScopeExit {
    F done;
    // Runs on every way out of the scope, exceptions included, so done must not throw.
    ~HitwaitScopeExit() { done(); }
};
template <class F>
HitwaitScopeExit<F> hitwaitOnExit(F done) {
    // The returned object is built directly in the caller's variable, so done runs once, at the
    // end of the caller's scope, and not for a temporary here.
    return HitwaitScopeExit<F>{done};
}

// Null while there is no view, so each caller has to test the result before using it.
FCLayerViewport* hitwaitViewport(const PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

bool hitwaitIsOneOf(int key, const int* keys, int count) {
    for (int k = 0; k < count; ++k) {
        if (keys[k] == key) return true;
    }
    return false;
}

}  // namespace

int PelorinSystem::hitwaitInput(int timeout, int options) {
    FCLayerViewport* viewport = hitwaitViewport(*this);
    // No viewport reads as kResultBreak, the result that hitwaitStep and history turn into a quit,
    // so a wait that has no screen ends instead of looping.
    if (viewport == nullptr) return FCLayerViewport::kResultBreak;
    // A console command that waits wakes the wait too (kResultExtraEvent).
    return viewport->waitInput(timeout, options, 0, 0, nullptr, consoleQueueEvent());
}

// Sorts an action's result into decided (the wait ends) and extra (title or quit). It returns -1
// when the result is used up, and otherwise the result itself for the caller to handle further.
int PelorinSystem::defaultRetInterpret(int situation, int result, int& decided, int& extra) {
    switch (result) {
    case kActionNothing:
    case kActionNothing2:
        // Writes 0 over an earlier decision, while extra stays as it was. With several results in
        // a row, a later "nothing" therefore takes back a decided, but not a title or quit
        // request.
        decided = 0;
        return -1;
    case kActionBranch:
    case kActionLoaded:
        decided = 1;
        return -1;
    case kActionTitle:
        decided = 1;
        extra = kHitwaitTitle;
        return -1;
    case kActionQuit:
        decided = 1;
        extra = kHitwaitQuit;
        return -1;
    case kActionAdvance:
        // In other situations decided keeps the value the caller passed in.
        if (situation == kSituationHitwait) decided = 1;
        return -1;
    case kActionScreen:
        decided = 1;
        // The one result that both decides and is handed on to the caller.
        return kActionScreen;
    default:
        return result;
    }
}

int PelorinSystem::hitwaitCallback(FCHitretDataContainer& /*data*/) {
    // The "hit" object belongs to the running scenario, whose system object
    // waits (a test system stands in as the current one).
    UxAdvSystem* owner = UxAdvSystem::current();
    if (owner == nullptr && currentScenario != nullptr) owner = currentScenario->getSystemObject(0);
    // The -1 passes through pf::ULONG and is cast back to int -1 in hitwait. The cast gives null
    // for no owner or one of another class, and then nothing waits. TitleException and
    // ExitException from hitwait pass through here.
    if (auto* system = dynamic_cast<PelorinSystem*>(owner)) system->hitwait(0, static_cast<pf::ULONG>(-1), false, 0, nullptr);
    return 0;
}

// Writes the link as "id;type;left;top;right;bottom;target" to the kTregLink register. The target
// comes last, so a semicolon inside it does not shift the fields before it.
void PelorinSystem::setLinkRegister(const PrintLinkBlock& link) {
    const FCRect& main = link.rect1;
    // The widths of rect2 and rect3 are taken off the two ends. With rect1 from 10 to 110, rect2
    // 30 wide and rect3 empty, left is 40 and right stays 110.
    const int left = main.getLeft() + (link.rect2.isEmpty() ? 0 : link.rect2.getWidth());
    const int right = main.getRight() - (link.rect3.isEmpty() ? 0 : link.rect3.getWidth());
    FCString text;
    text.appendLong(link.id);
    text.append(";");
    text.appendLong(link.type);
    for (int v : {left, main.getTop(), right, main.getBottom()}) {
        text.append(";");
        text.appendLong(v);
    }
    text.append(";");
    text.append(link.target.getText());
    treg(kTregLink, text.getText());
}

// Carries out a clicked link and tells whether the wait ends: true for a jump or a call, false for
// the links that open something while the message stays.
bool PelorinSystem::hitwaitLink(PrintLinkBlock& link, int x, int y) {
    // Set before the type is looked at, so the register describes the clicked link even when its
    // type is unknown and nothing else happens.
    setLinkRegister(link);
    // The low byte alone chooses the action; the register gets the whole value, upper bits
    // included.
    switch (link.type & 0xFF) {
    case kLinkJump:
        // The jump is not made here. Target and pending flag are stored, and the true below ends
        // the wait.
        message_.linkJump = link.target.toInt();
        message_.linkJumpFlags = kLinkJumpPending;
        return true;
    case kLinkCall:
        requestCallActionBranch(link.target.toInt());
        return true;
    case kLinkUrl:
        openURL(link.target.getText());
        return false;
    case kLinkBillboard:
        requestBillboardAction(&link, x, y);
        return false;
    default:
        return false;
    }
}

// Called for each hover outside system auto mode. One call either removes a highlight or draws
// one, so moving from one link straight to another takes a further hover before the new one shows.
void PelorinSystem::hitwaitHighlight(int input) {
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    FCLayerViewport* viewport = hitwaitViewport(*this);
    if (printer == nullptr || viewport == nullptr) return;
    if ((viewport->getInputState() & kHitwaitPressStates) != 0) return;
    // Bits 8 to 15 are the layer under the pointer: 0x1A005 is layer 160, item 5. The highlight
    // lies over the link it marks, so without this test the pointer resting on it would remove it
    // again.
    if (((input & 0xFFFF) >> 8) == kLayerLinkHighlight) return;
    if (viewport->isLayerInUse(kLayerLinkHighlight)) {
        view()->hideLayer(kLayerLinkHighlight, kHitwaitHighlightEffect);
        view()->releaseLayer(kLayerLinkHighlight, true);
        return;
    }
    FCPoint at;
    if (!viewport->getCursorPos(&at)) return;
    PrintLinkBlock* link = printer->getPlb(at.x, at.y);
    if (link == nullptr) return;
    // Copies, since correctLinkArea works on these three and the link block itself is still needed
    // unchanged for a click.
    FCRect main = link->rect1;
    FCRect first = link->rect2;
    FCRect last = link->rect3;
    printer->correctLinkArea(main, first, last);
    if (main.isEmpty()) return;
    // The rectangles are the message layer's; the highlight stands on the
    // screen over them.
    FCRect text;
    view()->getLayerRect(text, printer->messageLayer());
    const int x = text.getLeft() + main.getLeft();
    const int y = text.getTop() + main.getTop();
    const int w = main.getWidth();
    const int h = main.getHeight();
    view()->createLayer(kLayerLinkHighlight, w, h, 0, 0, w, h, x, y, w, h, 0, 0, kHitwaitHighlightKey,
                        kHitwaitHighlightLevel, -1, 0);
    UxLayerSurface* surface = view()->getLayerSurface(kLayerLinkHighlight);
    if (surface == nullptr || surface->surface8() == nullptr) return;
    for (FCRect piece : {first, last}) {
        if (piece.isEmpty()) continue;
        // From the message layer's coordinates to those of the highlight surface, whose origin is
        // main's corner. With main at (100, 50), a piece starting at (100, 50) moves to (0, 0).
        piece.offset(-main.getLeft(), -main.getTop());
        // Index 1 sets the cut-off pieces apart from index 0, which gets the highlight colour
        // below.
        surface->surface8()->fill(1, &piece);
    }
    surface->setPaletteColor(0, kHitwaitHighlightRed, kHitwaitHighlightGreen, kHitwaitHighlightBlue);
    view()->showLayer(kLayerLinkHighlight, kHitwaitHighlightEffect, -1);
}

// Asked by hitwait at each time-out during a skip. True means that the reader has stopped the skip
// and it is already cancelled.
bool PelorinSystem::hitwaitLeaveSkip() {
    FCLayerViewport* viewport = hitwaitViewport(*this);
    FCPoint point;
    if (viewport == nullptr || !viewport->getCursorPos(&point)) return false;
    // Valid positions run from 0 to width - 1: in a view 800 wide, 799 counts and 800 does not.
    // Outside the view checkExitSkip is not called, so its latch keeps its state for a later poll.
    if (point.x < 0 || point.y < 0 || point.x >= viewWidth() || point.y >= viewHeight()) return false;
    // Every window the platform knows is this process's: a foreground
    // window is never another program's.
    if (!checkExitSkip(false)) return false;
    skipCancel();
    return true;
}

// Handles one input and returns true when the wait is over. The early returns bypass
// runDelayedActions, so actions queued by then stay queued for a later step.
bool PelorinSystem::hitwaitStep(int input, int timeout, int& extra, LocalHolder* holder) {
    // Tested before the auto modes, so a break quits in each of them.
    if (input == FCLayerViewport::kResultBreak) {
        extra = kHitwaitQuit;
        return true;
    }
    if (input == FCLayerViewport::kResultTimeout && (isAutoMessage() || isSystemAutoMessage())) {
        if (isSystemAutoMessage()) return true;
        // The wait ends either way; cancelling only affects what follows. With a time-out of 10 a
        // held Shift cancels auto mode, with 20 it does not.
        if (timeout < kHitwaitAutoCancelWindow && (hitwaitKeyDown(pf::VK_SHIFT) || hitwaitKeyDown(pf::VK_RBUTTON)))
            autoCancel();
        return true;
    }
    const int kind = hitwaitKind(input);
    const int low = input & 0xFFFF;
    // From here system auto mode takes nothing but the voice notices and kResultPendingDecide;
    // clicks, keys and the wheel are dropped.
    if (isSystemAutoMessage()) {
        if (kind == kHitwaitKindNotice && low == kHitwaitNoticeEnvVoice) leaveEnvVoiceEx(-1);
        if (kind == kHitwaitKindNotice && low == kHitwaitNoticeVoiceEnd) {
            pf::Sleep(kHitwaitVoiceEndPause);
            return true;
        }
        return input == FCLayerViewport::kResultPendingDecide;
    }
    int decided = 0;
    int result = kActionNothing;
    // Set by the branches that ran an action. The others leave result at kActionNothing,
    // uninterpreted, but still reach the delayed actions.
    bool interpret = false;
    if (input == FCLayerViewport::kResultTimeout) {
        // Waits again, after the delayed actions.
    } else if (kind == kHitwaitKindNotice) {
        if (low == kHitwaitNoticeEnvVoice) leaveEnvVoiceEx(-1);
        // Outside auto mode the end of the voice does not end the wait.
        if (low == kHitwaitNoticeVoiceEnd && isAutoMessage()) {
            pf::Sleep(kHitwaitVoiceEndPause);
            return true;
        }
    } else if (kind == kHitwaitKindHover) {
        // Flicks come with the actions.
        hitwaitHighlight(input);
    } else if (kind == kHitwaitKindKey) {
        exitMovingLayer(holder);
        const int key = input & 0xFF;
        // While keys are disabled no action runs: the listed keys end the wait directly, and
        // others are ignored.
        if (isDisableKey())
            return hitwaitIsOneOf(key, kHitwaitDisabledKeys, static_cast<int>(std::size(kHitwaitDisabledKeys)));
        result = defaultKeyAction(pressedKey(key), getSituation(), decided, holder);
        interpret = true;
    } else if (kind == kHitwaitKindWheel) {
        exitMovingLayer(holder);
        // Turning the wheel forward through the text ends the wait like an advance. It comes
        // before the test for disabled keys, so it works while they are disabled too.
        if (low == 0) return true;
        if (isDisableKey()) return false;
        // The backlog screen, or with Shift held the in-window history;
        // local flag 2 exchanges the two.
        const bool inWindow = hitwaitKeyDown(pf::VK_SHIFT) != checkLocalFlag(kHitwaitWheelSwapFlag);
        // Neither screen sets a result, so the wait goes on after it closes unless a delayed
        // action decides otherwise.
        if (inWindow)
            history();
        else
            history2(kParamNotGiven, kParamNotGiven);
    } else if (kind == kHitwaitKindLongPush1 || kind == kHitwaitKindLongPush2) {
        exitMovingLayer(holder);
        int slot = 0;
        result = longPushAction(kind == kHitwaitKindLongPush1 ? kLongPushLeft : kLongPushRight, getSituation(), slot,
                                holder);
        interpret = true;
    } else if (input == FCLayerViewport::kResultRightClick) {
        exitMovingLayer(holder);
        if (isDisableKey()) return false;
        FCLayerViewport* viewport = hitwaitViewport(*this);
        const int hit = viewport != nullptr ? viewport->getRightClickItem() : -1;
        // A negative hit means no item and is passed on as -1, -1. Otherwise the layer is in bits
        // 8 to 15 and the item below: 0x9003 is layer 144, item 3.
        result = hit < 0 ? defaultRButtonInterface(-1, -1, getSituation(), nullptr, holder)
                         : defaultRButtonInterface(hit >> 8 & 0xFF, hit & 0xFF, getSituation(), nullptr, holder);
        interpret = true;
    } else if (kind == 0 && input >= 0) {
        // During a skip clicks are left to hitwaitLeaveSkip, which polls the buttons itself.
        if (isDoSkip()) return false;
        // A click that starts or ends a layer drag does nothing else (the
        // controls' toggles it flips come with the control panel).
        if (doMovingLayer(input >> 8, kMovingClick, holder)) return false;
        PelorinPrintManager* printer = PelorinPrintManager::of(*this);
        FCLayerViewport* viewport = hitwaitViewport(*this);
        if (printer != nullptr && viewport != nullptr) {
            const FCPoint& at = viewport->getPointerPoint();
            // A link under the pointer comes before the ordinary click action, and its own result
            // decides whether the wait ends.
            if (PrintLinkBlock* link = printer->getPlb(at.x, at.y)) return hitwaitLink(*link, at.x, at.y);
        }
        result = defaultLButtonInterface(input >> 8, input & 0xFF, getSituation(), nullptr, holder);
        interpret = true;
    }
    if (interpret) {
        // The result of ctrlProp is interpreted once more but what is left of it is dropped, so
        // one control's properties cannot lead on to another's.
        const int rest = defaultRetInterpret(getSituation(), result, decided, extra);
        // 0 to 15: the properties of that on-screen control.
        if (rest >= 0 && rest < kCtrlProps)
            defaultRetInterpret(getSituation(), ctrlProp(rest, getSituation(), holder), decided, extra);
    }
    // Run last, since a delayed action may still change decided or extra, which the return value
    // is made from.
    runDelayedActions(decided, extra, holder);
    return decided != 0 || extra != 0;
}

// Waits in a loop until hitwaitStep decides or a skip passes the message. Returns kHitwaitSkipped
// for the skip and 0 otherwise; title and quit leave as exceptions.
pf::ULONG PelorinSystem::hitwait(int /*unused*/, pf::ULONG timeoutArg, bool /*unused2*/, pf::ULONG printFlags,
                                 LocalHolder* holder) {
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    FCLayerViewport* viewport = hitwaitViewport(*this);
    const ActionContextScope context(*this, kSituationHitwait);
    // Releases a highlight still standing when the wait ends, by return or by exception. The
    // viewport is asked for again at that moment instead of being kept from the start.
    const auto restore = hitwaitOnExit([this] {
        FCLayerViewport* v = hitwaitViewport(*this);
        if (v != nullptr && v->isLayerInUse(kLayerLinkHighlight)) view()->releaseLayer(kLayerLinkHighlight, true);
    });
    const UxHitwaitGuard mark(printer);

    // A skip uses a time-out of 1, so the loop below quickly comes round to ask whether the reader
    // wants to stop it.
    int timeout = isDoSkip() ? 1 : static_cast<int>(timeoutArg);
    int options = checkSystemFlag(kHitwaitLongPushFlag) ? kHitwaitLongPushOptions : kHitwaitOptions;
    if (checkSystemFlag(kHitwaitFlickFlag)) {
        options += kHitwaitFlickOptions;
    } else if (printer != nullptr && printer->isValidPlb()) {
        options += kHitwaitLinkOptions;
    }
    pf::ULONG result = 0;
    int extra = 0;
    int waitOptions = options;
    for (;;) {
        const int input = svdWaitInput(timeout, waitOptions);
        // The first wait runs without kWaitKeepQueue and every later one with it. Set directly
        // after the call, so that the continue paths below get it too.
        waitOptions = options | FCLayerViewport::kWaitKeepQueue;
        if (input == FCLayerViewport::kResultExtraEvent) {
            runConsoleQueue(holder);
            continue;
        }
        if (input == FCLayerViewport::kResultTimeout && isDoSkip()) {
            // A stopped skip stays on this message: the short time-out gives way to -1 and the
            // loop waits for the reader.
            if (hitwaitLeaveSkip()) {
                timeout = -1;
                continue;
            }
            result = kHitwaitSkipped;
            break;
        }
        if (hitwaitStep(input, timeout, extra, holder)) break;
    }
    // Flushing and stopping the voices come before the throws, so a title or quit request gets the
    // same clean-up as a normal end.
    if (viewport != nullptr) viewport->flushInput();
    if ((printFlags & kPrintKeepVoice) == 0) stopVoice(kHitwaitStopVoices);
    if (extra == kHitwaitTitle) throw TitleException();
    if (extra == kHitwaitQuit) throw ExitException();
    return result;
}

// Shows earlier messages inside the message window with a wait loop of its own. Input is limited
// on entry and given back after the loop, so ways out of the loop go through leave, not return.
void PelorinSystem::history() {
    PelorinPrintManager* printer = PelorinPrintManager::of(*this);
    FCLayerViewport* viewport = hitwaitViewport(*this);
    if (printer == nullptr || viewport == nullptr) return;
    PelorinMessageParam* area = currentMessageArea();
    // The backlog screen stands in for these.
    if ((sreg(42) & 0x80) != 0 || getPrintSocket() > 0 ||
        (area != nullptr && (area->flags() & PelorinMessageParam::kModeMask) != 0)) {
        history2(kParamNotGiven, kParamNotGiven);
        return;
    }
    // The history is already open, for instance when a console command run from the loop below
    // asks for it again; a second loop would leave it twice.
    if (printer->isEnterHistory()) return;
    printer->enterHistory2(message_.historyColour, message_.historyEdgeColour);
    // Steps back once at the start, before the first input is read.
    printer->prevHistory();
    viewport->disableInputExcept(-1);
    bool quit = false;
    for (bool leave = false; !leave;) {
        const int input = svdWaitInput(-1, kHistoryOptions);
        if (input == FCLayerViewport::kResultExtraEvent) {
            runConsoleQueue(nullptr);
            continue;
        }
        const int kind = hitwaitKind(input);
        const int low = input & 0xFFFF;
        if (input == FCLayerViewport::kResultBreak) {
            // Remembered and not thrown here, so that the history is left and input enabled again
            // first.
            quit = true;
            leave = true;
        } else if (input == FCLayerViewport::kResultTimeout || kind == kHitwaitKindHover) {
        } else if (kind == kHitwaitKindNotice) {
            if (low == kHitwaitNoticeEnvVoice) leaveEnvVoiceEx(-1);
        } else if (kind == kHitwaitKindKey) {
            const int key = input & 0xFF;
            if (key == pf::VK_RETURN || key == pf::VK_SPACE || key == pf::VK_NEXT || key == pf::VK_DOWN) {
                // Going forward closes the history when nextHistory returns false. The result of
                // prevHistory is not asked, so going back does not close it.
                leave = !printer->nextHistory();
            } else if (key == pf::VK_ESCAPE) {
                leave = true;
            } else if (key == pf::VK_PRIOR || key == pf::VK_UP) {
                printer->prevHistory();
            }
        } else if (kind == kHitwaitKindWheel) {
            // 1 goes back; any other value goes forward and may close the history.
            if (low == 1) {
                printer->prevHistory();
            } else {
                leave = !printer->nextHistory();
            }
        } else if (input == FCLayerViewport::kResultRightClick) {
            leave = true;
        } else if (kind == 0 && input >= 0) {
            const FCPoint& at = viewport->getPointerPoint();
            if (PrintLinkBlock* link = printer->getPlb(at.x, at.y)) {
                // Unlike hitwaitLink, a click here serves URL and billboard links alone. Jump and
                // call links do nothing and leave the register untouched.
                if ((link->type & 0xFF) == kLinkUrl) {
                    setLinkRegister(*link);
                    openURL(link->target.getText());
                } else if ((link->type & 0xFF) == kLinkBillboard) {
                    setLinkRegister(*link);
                    requestBillboardAction(link, at.x, at.y);
                }
            }
            // The voice of the shown entry is replayed with the voices'
            // replay.
        }
    }
    viewport->flushInput();
    stopVoice(kHitwaitStopVoices);
    printer->leaveHistory2();
    // Counterpart of disableInputExcept(-1) above; without it input would stay limited after the
    // history.
    viewport->enableInputExcept(-1, false);
    if (viewport->isLayerInUse(kLayerLinkHighlight)) view()->releaseLayer(kLayerLinkHighlight, true);
    if (quit) throw ExitException();
}

void PelorinSystem::runDelayedActions(int& decided, int& extra, LocalHolder* holder) {
    // Runs until no action is waiting, including those queued by the actions themselves, so an
    // action that always queues another would keep the loop going.
    while (isExistDelayAction()) {
        const int id = getDelayAction();
        const int p0 = getDelayActionParam(0);
        const int p1 = getDelayActionParam(1);
        const int p2 = getDelayActionParam(2);
        const int p3 = getDelayActionParam(3);
        // A copy of its own, since the text is still needed after clearDelayAction.
        const FCString text = getDelayActionStrParam();
        // Cleared before the action runs, so that an action queued by it is kept for the next
        // round. Clearing afterwards would wipe it out.
        clearDelayAction();
        const int r = action(id, static_cast<pf::ULONG>(getSituation()), p0, p1, p2, p3, text.getText(), nullptr, nullptr,
                             holder);
        // The returned rest is ignored, so a result from 0 to 15 opens no control's properties
        // here as it does in hitwaitStep.
        defaultRetInterpret(getSituation(), r, decided, extra);
    }
}
