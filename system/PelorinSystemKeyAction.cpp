// A key press during a wait: the bound action, else the built-in keys.
#include <cstdio>

#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerViewportHost.h"

namespace {

// The built-in keys.
constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyControl = 17;
constexpr int kKeySpace = 32;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyQ = 81;
constexpr int kKeyX = 88;
// Their actions: Backspace and Q.
constexpr int kKeyActionBackspace = 32;
constexpr int kKeyActionQ = 33;

}  // namespace

// The viewport's modifier bits are a binding's.
static_assert(LayerViewportHost::kInputShift == PelorinShortcutParam::kShift &&
              LayerViewportHost::kInputCtrl == PelorinShortcutParam::kCtrl);

// Joins the bare key code and the viewport's current modifier bits into one word, the form in
// which defaultKeyAction matches bindings. Without a view or a viewport the modifiers count as
// none.
int PelorinSystem::pressedKey(int code) const {
    const FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    return PelorinShortcutParam::keycode(code) | (viewport != nullptr ? viewport->getKeyModifiers() : 0);
}

void PelorinSystem::keyActionDebug(const char* text) { liteDebugMessage(text, true, false); }

// Returns what the chosen action returns, the index key2index finds, or -1. decided is set to 1
// for some built-in keys and otherwise left as it came, so the caller must initialise it.
int PelorinSystem::defaultKeyAction(int key, int situation, int& decided, LocalHolder* holder) {
    char line[48];
    std::snprintf(line, sizeof line, "KEY START ---- 0x%08x\n", static_cast<unsigned>(key));
    keyActionDebug(line);
    // The first binding that matches settles the search. If its situation mask refuses, the loop
    // ends without trying later bindings, and the key still goes on to the built-in handling
    // below.
    for (const auto& [word, binding] : keys_.shortcuts.keys) {
        if (!binding.isMatch(key)) continue;
        std::snprintf(line, sizeof line, "  ACTION %d...", binding.getAction());
        keyActionDebug(line);
        if (binding.checkValidSituation(situation)) {
            keyActionDebug("  done\n");
            return action(binding.getAction(), static_cast<pf::ULONG>(situation), binding.getParam(0),
                          binding.getParam(1), binding.getParam(2), binding.getParam(3), binding.getStrParam(),
                          nullptr, nullptr, holder);
        }
        keyActionDebug("  mask skip\n");
        break;
    }
    const bool hitwait = situation == kSituationHitwait;
    // Modifiers mattered for the bindings only; from here on Shift+Q is handled as plain Q.
    key = PelorinShortcutParam::keycode(key);
    switch (key) {
    case kKeyBackspace:
        if (hitwait) return action(kKeyActionBackspace, static_cast<pf::ULONG>(situation), 0, 0, 0, 0, nullptr,
                                   nullptr, nullptr, holder);
        break;
    // These keys differ from Control only by the debug line; all of them set decided during a hit
    // wait, and the function still returns -1.
    case kKeyReturn:
    case kKeySpace:
    case kKeyPageDown:
    case kKeyX:
        keyActionDebug("  default space\n");
        [[fallthrough]];
    case kKeyControl:
        if (hitwait) decided = 1;
        break;
    case kKeyPageUp:
        if (hitwait) {
            // Skip and auto are dealt with before history() runs, by the same calls as in the
            // default branch. Without a local control only leaveSkip() is done.
            leaveSkip();
            if (SystemServices::LocalCtrl* ctrl = localCtrl()) {
                ctrl->cnSkip(0, true);
                ctrl->cnAuto(0, true);
            }
            history();
        }
        break;
    case kKeyQ:
        if (hitwait)
            return action(kKeyActionQ, static_cast<pf::ULONG>(situation), 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          holder);
        break;
    default: {
        keyActionDebug("  default others\n");
        // Index 0 is a valid result, hence the test for >= 0, and -1 stands for a missing control
        // object. This branch does not look at the situation, unlike the built-in keys above.
        const int index = localCtrlObject() != nullptr ? localCtrlObject()->key2index(key) : -1;
        if (index >= 0) {
            leaveSkip();
            if (SystemServices::LocalCtrl* ctrl = localCtrl()) {
                ctrl->cnSkip(0, true);
                ctrl->cnAuto(0, true);
            }
            keyActionDebug("---- end\n");
            return index;
        }
        break;
    }
    }
    keyActionDebug("---- end\n");
    return -1;
}
