// The system object's small services for the screens, the actions, the
// command handlers and the scenario modules: colour conversions, the
// program's paths, the game-clear counts, fade levels, layer positions,
// loop start times, the default save memo and the message window's
// group layers.
#include <cstring>

#include "adv/AdvServices.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/Clock.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The game-clear counts stop here.
constexpr int kSmallMostClears = 10000000;
// The first of the four game-clear counts, after the screens' registers.
constexpr int kSmallClearCountBase = 6;
// The level a fade code gives at its fullest.
constexpr int kSmallFullLevel = 16;
// The message window's layer.
constexpr int kSmallMessageWindowLayer = 139;
// The centring and the current-place codes of calcExtraPos.
constexpr int kSmallCentre = -12346;
constexpr int kSmallCurrent = -12345;
// Bit 23 of the system flags keeps the default save memo.
constexpr int kSmallKeepMemoFlag = 23;

// Exchanges the lowest and the third byte and drops the top one: 0x112233 becomes 0x332211. Doing
// it twice gives the low 24 bits back, so one function serves both directions.
std::uint32_t smallSwapRedBlue(std::uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace

std::uint32_t PelorinSystem::colorref2rrggbb(std::uint32_t colour) { return smallSwapRedBlue(colour); }

std::uint32_t PelorinSystem::rrggbb2colorref(std::uint32_t value) { return smallSwapRedBlue(value); }

// Appends six hex digits, the low byte first, and does not clear out. The padding to two digits
// keeps the places fixed: 0x00332211 adds "112233".
void PelorinSystem::colorref2rrggbb(std::uint32_t colour, FCString& out) {
    out.appendLong(static_cast<pf::LONG>(colour & 0xFF), 16, 2, '0');
    out.appendLong(static_cast<pf::LONG>((colour >> 8) & 0xFF), 16, 2, '0');
    out.appendLong(static_cast<pf::LONG>((colour >> 16) & 0xFF), 16, 2, '0');
}

// The text comes without a prefix; "0x" in front makes the number be read as hex. "FF8000" becomes
// 0xFF8000 and, swapped, 0x0080FF.
void PelorinSystem::rrggbb2colorref(const FCString& text, std::uint32_t& out) {
    FCString number("0x");
    number.append(text.getText());
    out = smallSwapRedBlue(static_cast<std::uint32_t>(number.toULong()));
}

// Kind 1 gives the program's own path, 2 and 3 a library beside it, any other kind the folder
// alone. out is cleared first, so it is empty on failure.
void PelorinSystem::getPath(FCString& out, int kind) {
    out.clear();
    char path[pf::MAX_PATH + 1] = {};
    const pf::DWORD length = pf::GetModuleFileNameA(nullptr, path, sizeof path);
    // A length that fills the buffer means the path was cut short, which counts as a failure like
    // 0.
    if (length == 0 || length >= sizeof path) return;
    if (kind == 1) {
        out = path;
        return;
    }
    char* separator = std::strrchr(path, '\\');
    if (separator == nullptr) return;
    // Cuts behind the backslash, not at it, so a file name can be appended directly.
    separator[1] = '\0';
    out = path;
    if (kind == 2) out.append("resident.dll");
    if (kind == 3) out.append("sc00.dll");
}

void PelorinSystem::getLayouterSaveFolder(FCString& out) { saveDataControl().getLayouterSaveFolder(out); }

// The count for n lies at the local base + 6 + n: with a base of 100, n = 2 uses register 108. At
// the cap the count stays, but the notification still goes out.
void PelorinSystem::clearGame(int n) {
    if (n < 1 || n > 4) return;
    const int reg = sreg(kRegLocalBase) + kSmallClearCountBase + n;
    const int count = sreg(reg);
    if (count < kSmallMostClears) sreg(reg, count + 1);
    gameClearNotify();
}

// -1 reads a register of its own; 1 to 4 use the same address as clearGame, and the two must stay
// in step.
int PelorinSystem::getClearCount(int n) const {
    if (n == -1) return sreg(kRegGameClearCount);
    if (n < 1 || n > 4) return 0;
    return sreg(sreg(kRegLocalBase) + kSmallClearCountBase + n);
}

// Codes from 0 up are levels already. -1 scales the window fade from 0 to 255 down to 0 to 16,
// rounding down: 128 gives 8 and 255 gives 16. Other negative codes give 16.
int PelorinSystem::rsvFade2fade(int code) const {
    if (code >= 0) return code;
    if (code == -1) return getWinFade() * kSmallFullLevel / 255;
    return kSmallFullLevel;
}

// Replaces the two position codes in place and leaves ordinary coordinates alone. Layer -1 has no
// surface to measure, so the current place is 0 there and the centring code stays as it is.
void PelorinSystem::calcExtraPos(int layer, int& x, int& y) {
    if (layer == -1) {
        if (x == kSmallCurrent) x = 0;
        if (y == kSmallCurrent) y = 0;
        return;
    }
    const bool asked = x == kSmallCentre || x == kSmallCurrent || y == kSmallCentre || y == kSmallCurrent;
    if (layer < 0 || layer >= FCLayerViewport::kLayerCount || !asked) return;
    FCLayerViewport& viewport = *view()->getViewport();
    // Held to the end, so that the size and the position are read from the layer in one state.
    FCLock hold(viewport.getViewportLock());
    FCLayerSurface& surface = *viewport.getLayer(layer);
    FCRect screen;
    surface.getRects(nullptr, &screen);
    // A surface 400 wide in a view of 1280 goes to 440; one wider than the view gets a negative
    // position.
    if (x == kSmallCentre) x = (viewWidth() - surface.getSurface().width()) / 2;
    if (x == kSmallCurrent) x = screen.getLeft();
    if (y == kSmallCentre) y = (viewHeight() - surface.getSurface().height()) / 2;
    if (y == kSmallCurrent) y = screen.getTop();
}

// Off removes the entry and does not store 0, so getLoopStartTime can tell a loop without a start
// time by its absence.
void PelorinSystem::setLoopStartTime(int id, bool on) {
    if (on)
        services_.loopStartTimes[id] = pf::timeGetTime();
    else
        services_.loopStartTimes.erase(id);
}

// out is left untouched when the id has no time.
bool PelorinSystem::getLoopStartTime(int id, pf::DWORD& out) const {
    const auto found = services_.loopStartTimes.find(id);
    if (found == services_.loopStartTimes.end()) return false;
    out = found->second;
    return true;
}

// Bit 0 of flags clears the memo in any case; without it, system flag 23 protects the memo.
void PelorinSystem::clearDefaultSaveMemo(std::uint32_t flags) {
    if ((flags & 0x1) != 0 || !checkSystemFlag(kSmallKeepMemoFlag)) treg(kTregDefaultMemo, "");
}

bool PelorinSystem::isShowMessageWindow() {
    FCLayerViewport& viewport = *view()->getViewport();
    FCLock hold(viewport.getViewportLock());
    // The layer is asked whether it is visible only once it is known to be in use, both under the
    // lock.
    return viewport.isLayerInUse(kSmallMessageWindowLayer) &&
           viewport.getLayer(kSmallMessageWindowLayer)->isVisible();
}

void PelorinSystem::addShowHideGroupLayer(const PelorinMessageParam& param, bool show) {
    if (!param.isFukidashi()) return;
    if (PelorinPrintManager* manager = PelorinPrintManager::of(*this)) manager->setShowHideGroupLayers(show);
}

