// The trace of each record the executor runs: the host window's register
// watch, the reports of the debug word's two halves to the debugger output
// and to the debug layer's print area, and the character and layer
// reports.
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinCharacterManager.h"
#include "platform/system/Debug.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// "\nシナリオが変更されましたが、後始末されていない非同期演出が見つかりました。\n\n"
constexpr char kDebugOutLeftEffects[] =
    "\n\x83V\x83i\x83\x8A\x83I\x82\xAA\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81" "A"
    "\x8C\xE3\x8En\x96\x96\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x94\xF1\x93\xAF\x8A\xFA\x89\x89\x8Fo"
    "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B\n\n";
// Closes a debugger report, so that the reports of successive records can be told apart.
constexpr char kDebugOutRule[] = "    --------\n";
// The debug area's text colour after a change of scenario: red when
// effects were left running, green when not.
constexpr pf::COLORREF kDebugOutLeftColour = 255;
// A COLORREF holds red in its lowest byte and green in the next, so 65280, which is 0xFF00, is
// full green and 255 full red.
constexpr pf::COLORREF kDebugOutCleanColour = 65280;
// The block size of the report texts.
constexpr int kDebugOutBlock = 4096;
// The command trace's parts (index, name, arguments, line end).
constexpr std::uint32_t kDebugOutCommandMode = 0x701;
// "(外", "←", "→", "↓", "↑" in the game's code page.
constexpr char kDebugOutOutside[] = "(\x8A" "O";
constexpr char kDebugOutLeft[] = "\x81\xA9";
constexpr char kDebugOutRight[] = "\x81\xA8";
constexpr char kDebugOutDown[] = "\x81\xAB";
constexpr char kDebugOutUp[] = "\x81\xAA";

// bit must lie between 0 and 31, as a wider shift of a 32-bit value is undefined; sums such as
// kDebugHigh + kDebugLayers have to stay within that too.
bool debugOutBit(std::uint32_t mode, int bit) { return (mode & (1u << bit)) != 0; }

}  // namespace

// The two targets are decided apart from each other. For each, the flag that forbids it wins over
// the flag that asks for it, and without either flag the debug word's bit 0 or kDebugHigh decides.
void PelorinSystem::liteDebugMessageEx(const char* text, std::uint32_t flags) {
    if (text == nullptr) return;
    if ((flags & kDebugMessageNoDebugger) == 0 &&
        (debugOutBit(debug_.liteDebugMode, 0) || (flags & kDebugMessageDebugger) != 0))
        pf::OutputDebugStringA(text);
    if ((flags & kDebugMessageNoScreen) == 0 &&
        ((flags & kDebugMessageScreen) != 0 || debugOutBit(debug_.liteDebugMode, kDebugHigh))) {
        FCLayerViewport* viewport = debugViewport();
        // With the debug layer not in use the screen text is dropped; the debugger output above
        // has already been made.
        if (viewport == nullptr || !viewport->isLayerInUse(kDebugLayer)) return;
        scobjPrintArea area(kDebugPrintArea, 1);
        area.print(text, false);
    }
}

// Returns true only when at least one character was written, and out is left untouched on the
// false paths. The isDebugReport check applies on top of the bits liteDebugOut tests before
// calling.
bool PelorinSystem::liteCharacterInfo(FCString& out, bool newline) {
    if (!isDebugReport(kDebugCharacters)) return false;
    PelorinCharacterManager* manager = PelorinCharacterManager::of(this);
    if (manager == nullptr) return false;
    std::vector<int> ids;
    manager->getCharacterIdList(0, ids, nullptr, 0);
    if (ids.empty()) return false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out.append(", ");
        manager->getCharacterInformation(ids[i], out);
    }
    if (newline) out.append("\n");
    return true;
}

// Marks a layer that lies wholly outside the client area; one that still overlaps it gets no mark.
// With a width of 1280, a left edge of 1280 counts as outside and 1279 does not; on the other side
// a right edge of 0 is outside and 1 is not.
void PelorinSystem::dbLayerMark(FCString& out, const FCRect& screen, int width, int height) {
    const char* across = screen.getRight() < 1 ? kDebugOutLeft : screen.getLeft() >= width ? kDebugOutRight : nullptr;
    const char* down = screen.getTop() >= height ? kDebugOutDown : screen.getBottom() < 1 ? kDebugOutUp : nullptr;
    if (across == nullptr && down == nullptr) return;
    out.append(kDebugOutOutside);
    out.append(across);
    out.append(down);
    out.append(")");
}

// Writes the layers in use among count layers from first, numbered from firstNumber, and returns
// whether there were any. liteDebugOut passes 0 for both starts, so its numbers are the layer
// indices, while the summary passes script ids.
bool PelorinSystem::dbLayerInfo(FCString& out, int first, int count, int firstNumber) {
    FCLayerViewport* viewport = debugViewport();
    if (viewport == nullptr) return false;
    bool any = false;
    for (int offset = 0; offset < count; ++offset) {
        const int layer = first + offset;
        if (!viewport->isLayerInUse(layer)) continue;
        FCLayerSurface* surface = viewport->getLayer(layer);
        if (surface == nullptr) continue;
        out.appendLong(firstNumber + offset);
        FCRect screen;
        surface->getRects(nullptr, &screen);
        dbLayerMark(out, screen, viewport->getClientWidth(), viewport->getClientHeight());
        out.append(" ");
        any = true;
    }
    return any;
}

// Tells the host window the current record, then brings its watch table in line with the
// registers. Without an owner, a window or a table nothing is compared.
void PelorinSystem::debugWatchOut(int index, LocalHolder& holder) {
    const FCUlvex* owner = scenarioPtr()->getOwner();
    const pf::HWND host = owner != nullptr ? owner->getHost().getHwnd() : nullptr;
    if (host == nullptr) return;
    pf::SendMessageA(host, HostRequests::kHostRequest, HostRequests::kScriptPosition, index);
    // SendMessageA returns once the window has handled the request, and its result is taken as the
    // table's address. That address means something only within one process, so the window must
    // belong to this one.
    auto* table = reinterpret_cast<WatchTable*>(
        pf::SendMessageA(host, HostRequests::kHostRequest, HostRequests::kWatchTable, 0));
    if (table == nullptr) return;
    bool changed = false;
    int checksum = 0;
    {
        // The lock covers the walk over the entries and is released at the closing brace, before
        // the redraw request. Sending that request with the lock held could deadlock if the
        // window's handler waited for the same lock.
        FCLockPtr hold(&table->lock);
        for (auto& [number, entry] : table->entries) {
            // The sum is taken before the range check, so numbers that name no register count as
            // well. Watching 3 and 7 gives 10; adding 12 gives 22, which forces a redraw even if
            // no value changed.
            checksum += number;
            // A watched number may lie outside the scenario's registers, so it is checked before
            // getReg is called with it.
            if (number < 0 || number >= scenarioPtr()->getReg().getCount()) continue;
            const int value = holder.getReg(number);
            if (entry.getId() != value) {
                entry.setId(value);
                changed = true;
            }
        }
    }
    if (checksum != debug_.watchChecksum) {
        debug_.watchChecksum = checksum;
        changed = true;
    }
    // The redraw is sent only after a changed value or sum, since this runs for each record while
    // debugging is on.
    if (changed) pf::SendMessageA(host, HostRequests::kHostRequest, HostRequests::kWatchRedraw, 0);
}

void PelorinSystem::liteDebugOut(const CMD_DATA& record, int index, LocalHolder& holder) {
    // Stored before the mode check, so the last index stays current even with debugging off.
    debug_.lastDebugIndex = index;
    if (!isLiteDebugMode()) return;
    debugWatchOut(index, holder);
    // Effects still running matter only at a change of scenario; at other records they are normal
    // and are not reported as left over.
    const bool sceneChange = record.commandId() == kCmdChangeScenario;
    const bool effectsLeft = sceneChange && asyncSubsystem().getEffectCount() > 0;
    // Low half of the debug word: the report for the debugger. Each part is asked for by its own
    // bit and appended to one text, which goes out in a single piece.
    if (debugOutBit(debug_.liteDebugMode, 0)) {
        FCString text(kDebugOutBlock);
        if (debugOutBit(debug_.liteDebugMode, kDebugJmx)) liteJmxInfo(text, true);
        if (debugOutBit(debug_.liteDebugMode, kDebugCommands)) liteCommandInfo(text, record, index, kDebugOutCommandMode);
        if (debugOutBit(debug_.liteDebugMode, kDebugMemory)) liteMemoryInfo(text, true);
        if (debugOutBit(debug_.liteDebugMode, kDebugCharacters)) liteCharacterInfo(text, true);
        if (debugOutBit(debug_.liteDebugMode, kDebugLayers) && dbLayerInfo(text, 0, FCLayerViewport::kLayerCount, 0))
            text.append("\n");
        if (debugOutBit(debug_.liteDebugMode, kDebugEffects)) liteAsyncInfo(text, true);
        if (effectsLeft) text.append(kDebugOutLeftEffects);
        // An empty report sends nothing, not even the rule, so a record with nothing to tell
        // leaves no line.
        if (!text.isEmpty()) {
            text.append(kDebugOutRule);
            liteDebugMessage(text.getText(), true, false);
        }
    }
    // High half: the same parts for the print area, with their bits shifted up by kDebugHigh. Both
    // halves may be on at once, and each builds its own text.
    if (debugOutBit(debug_.liteDebugMode, kDebugHigh)) {
        FCString text(kDebugOutBlock);
        if (debugOutBit(debug_.liteDebugMode, kDebugHigh + kDebugJmx)) liteJmxInfo(text, true);
        if (debugOutBit(debug_.liteDebugMode, kDebugHigh + kDebugMemory)) liteMemoryInfo(text, true);
        // kDebugRegLine is tested without the shift; the debugger report above has no such part.
        if (debugOutBit(debug_.liteDebugMode, kDebugRegLine)) liteRegInfo(text, 1, holder, true);
        if (debugOutBit(debug_.liteDebugMode, kDebugHigh + kDebugCharacters)) liteCharacterInfo(text, true);
        if (debugOutBit(debug_.liteDebugMode, kDebugHigh + kDebugLayers) &&
            dbLayerInfo(text, 0, FCLayerViewport::kLayerCount, 0))
            text.append("\n");
        if (debugOutBit(debug_.liteDebugMode, kDebugHigh + kDebugEffects)) liteAsyncInfo(text, true);
        FCLayerViewport* viewport = debugViewport();
        // The colour has to be set before the text is printed below. Here the colour alone tells
        // of effects left running, as the sentence about them goes only to the debugger.
        if (sceneChange && viewport != nullptr && viewport->isLayerInUse(kDebugLayer)) {
            scobjPrintArea area(kDebugPrintArea, 1);
            if (FCPrintArea* print = area.getArea())
                print->setTextColor(0, effectsLeft ? kDebugOutLeftColour : kDebugOutCleanColour);
        }
        // The command trace comes last on screen, after the state reports, whereas the debugger
        // report puts it near the top.
        if (debugOutBit(debug_.liteDebugMode, kDebugHigh + kDebugCommands))
            liteCommandInfo(text, record, index, kDebugOutCommandMode);
        liteDebugMessage(text.getText(), false, true);
    }
}
