// The message window's commands: message areas defined, the current area
// switched, the window and the control panel shown and hidden, alone or
// faded together in one fade slot.
#include <algorithm>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FontProperty.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "system/PelorinSystem.h"

namespace {

// DEFMESSAGEAREA's field count by variant (9 and later: the last).
constexpr int kWindowAreaFields[] = {20, 22, 23, 35, 36, 38, 39, 40, 41, 42};
// The most sockets one definition reads.
constexpr int kWindowSocketLimit = 64;
// The frame kinds of a definition's flags.
constexpr int kWindowFramePicture = 0;
// A definition whose frame kind is neither of these two still sets a frame, with a null file name.
constexpr int kWindowFrameFile = 1;
// FRAME's flags: the window's and the panel's show and hide.
constexpr pf::ULONG kWindowFrameMask = 0x33;
// The panel's ops: prepare in the fade slot, complete.
constexpr int kWindowPanelPrepare = 1;
// Complete is asked for only after a prepare returned at least kWindowPanelPrepared, and only once
// the shared fade has run.
constexpr int kWindowPanelComplete = 2;
// What a prepared panel change returns (slot + 16) at least.
constexpr int kWindowPanelPrepared = 16;
// The window's level a prepared hide starts from.
constexpr int kWindowFullLevel = 16;
// enterMessage's and leaveMessageEx's flags of the combined fades.
constexpr pf::ULONG kWindowShowClearName = 1;
// 129 holds bit 0, the value of both kWindowShowClearName and kWindowHide, plus bit 7, so one
// constant serves enterMessage and leaveMessageEx alike.
constexpr pf::ULONG kWindowPrepare = 129;
constexpr pf::ULONG kWindowComplete = 2;
constexpr pf::ULONG kWindowHide = 1;
// The panel's own fade slot when it fades alone.
constexpr int kWindowPanelSlot = 1;

// Definitions give a size while FCRect takes corners: 10, 20, 100, 50 becomes the corners 10, 20
// and 110, 70.
FCRect windowRect(int x, int y, int w, int h) { return FCRect(x, y, x + w, y + h); }

// The text's pieces split at the separator; count of them at most.
std::vector<FCString> windowPieces(const FCString& text, const char* separator, int count) {
    // The vector has its full length before the split, so callers may index up to count - 1 even
    // when the text holds fewer pieces. A count of 0 gives an empty vector.
    std::vector<FCString> pieces(static_cast<std::size_t>(count));
    PelorinSystem::splitParam(text, pieces.data(), count, separator, false);
    return pieces;
}

}  // namespace

// Hides the window when the first value is 0, otherwise shows it unless it is already entered.
void PelorinSystem::cmdFrameView(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    const int time = isValidLoadIndex() ? 0 : record.ints[1];
    if (record.ints[0] == 0) {
        // The time counts only when the record carries exactly two values; otherwise -1 is passed
        // in its place.
        leaveMessage(true, record.intCount() == 2 ? time : -1);
    } else if (!isEnterMessage()) {
        enterMessage(time, kWindowShowClearName, kMessageFadeSlot);
    }
}

// Shows or hides the panel in its own slot with time -1, so the window's fade slot is not
// involved. Without a panel the command does nothing.
void PelorinSystem::cmdCtrlView(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                SelectItemManager* const /*managers*/) {
    SystemServices::LocalCtrl* panel = localCtrl();
    if (panel == nullptr) return;
    if (record.ints[0] != 0) {
        panel->enter(-1, 0, kWindowPanelSlot);
    } else {
        panel->leave(-1, 0, kWindowPanelSlot);
    }
}

// Reads three forms of the command into one call. The plain form switches with time 0, and show
// flags that are not given stay -1.
void PelorinSystem::cmdSetMessageFrame(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                       SelectItemManager* const /*managers*/) {
    int id = record.ints[0];
    int time = 0;
    int showFlags = -1;
    if (isVariantFrom(record, 2)) {
        std::vector<FCString> fields = windowPieces(record.strings[0], ",", 3);
        // Here the area's number is an expression worked out with the local holder, while the time
        // and the show flags are read as plain numbers.
        id = calcExpression(fields[0], holder);
        time = fields[1].toInt();
        if (isVariantFrom(record, 3)) showFlags = fields[2].toInt();
    } else if (isVariantFrom(record, 1)) {
        time = record.ints[1];
    }
    cmdSetMessageFrame2(id, time, showFlags, &holder, false);
}

// Switches the area and shows or hides the window in one command, then treats the panel
// separately. A negative id keeps the area, and an empty op (-1) leaves its part as it is. With
// "3,500,1," and a hidden window, area 3 is set with time 0, the window enters over 500, and the
// panel is untouched.
void PelorinSystem::cmdFrameControl(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                    SelectItemManager* const /*managers*/) {
    std::vector<FCString> fields = windowPieces(record.strings[0], ",", 4);
    const int id = fields[0].toInt();
    const int time = isValidLoadIndex() ? 0 : fields[1].toInt();
    const int windowOp = fields[2].isEmpty() ? -1 : fields[2].toInt();
    const int panelOp = fields[3].isEmpty() ? -1 : fields[3].toInt();
    if (id >= 0) {
        if (windowOp == -1) {
            cmdSetMessageFrame2(id, time, -1, &holder, false);
        } else if (windowOp == 0) {
            // The hide takes the time and comes first; the area then changes with time 0.
            leaveMessage(true, time);
            cmdSetMessageFrame2(id, 0, -1, &holder, false);
        } else if (!isEnterMessage()) {
            // The area is set before the window enters, so that the window comes up with the new
            // area and only the entering takes time.
            cmdSetMessageFrame2(id, 0, -1, &holder, false);
            enterMessage(time, 0, kMessageFadeSlot);
        } else {
            // The window is already up, so the switch of the area itself takes the time.
            cmdSetMessageFrame2(id, time, -1, &holder, false);
        }
    } else if (windowOp == 0) {
        leaveMessage(true, time);
    } else if (windowOp != -1 && !isEnterMessage()) {
        enterMessage(time, 0, kMessageFadeSlot);
    }
    if (SystemServices::LocalCtrl* panel = localCtrl()) {
        // Only 0 and 1 act on the panel. The command's time is not used here; the panel gets -1
        // and its own slot.
        if (panelOp == 0) panel->leave(-1, 0, kWindowPanelSlot);
        if (panelOp == 1) panel->enter(-1, 0, kWindowPanelSlot);
    }
}

void PelorinSystem::cmdEnterTempHideFrame(CMD_DATA& record, LocalHolder& /*holder*/,
                                          LocalPosCorrector& /*corrector*/, SelectItemManager* const /*managers*/) {
    std::vector<FCString> fields = windowPieces(record.strings[0], ",", 2);
    enterInvisibleWindow(fields[0].toULong(), fields[1].toInt());
}

void PelorinSystem::cmdLeaveTempHideFrame(CMD_DATA& record, LocalHolder& /*holder*/,
                                          LocalPosCorrector& /*corrector*/, SelectItemManager* const /*managers*/) {
    // The first variant carries no value to read, so 0 stands in for it.
    leaveInvisibleWindow(isVariantFrom(record, 1) ? record.ints[0] : 0);
}

// Works in four steps: settle the times, switch the area now or mark it pending, run the case for
// the wanted change against what is shown, then make the pending switch. With "2,34,," and window
// and panel both shown, 34 is 0x22: the times come from the registers, both parts fade out
// together, and area 2 is set last.
void PelorinSystem::cmdFrame(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                             SelectItemManager* const /*managers*/) {
    std::vector<FCString> fields = windowPieces(record.strings[0], ",", 4);
    const int id = fields[0].isEmpty() ? -1 : fields[0].toInt();
    const pf::ULONG flags = fields[1].toULong();
    int show = fields[2].isEmpty() ? -1 : fields[2].toInt();
    int hide = fields[3].isEmpty() ? -1 : fields[3].toInt();
    // Instant mode overrides even times the script gave; otherwise a missing or negative time
    // comes from its system register.
    if (isInstant()) {
        show = 0;
        hide = 0;
    } else {
        if (show < 0) show = sreg(kSregWindowShowTime);
        if (hide < 0) hide = sreg(kSregWindowHideTime);
    }
    SystemServices::LocalCtrl* panel = localCtrl();
    // Both states are read once, before the area switch and the fades, and every later choice
    // rests on these two values. Reading them again further down could pick another branch halfway
    // through.
    const bool panelShown = panel != nullptr && panel->isShown();
    const bool windowShown = isEnterMessage();
    // Bits 0 and 1 show and hide the window, bits 4 and 5 the panel; other bits drop out, so 0x112
    // becomes 0x12.
    const int op = static_cast<int>(flags & kWindowFrameMask);
    bool pending = false;
    if (id != -1 && id != currentMessageAreaId()) {
        // A visible window that is about to hide keeps its old area for now, because switching
        // here would show the new area just before it vanishes.
        if (!windowShown || (op & 0x3) != 0x2) {
            if (windowShown) {
                cmdSetMessageFrame2(id, hide, show, &holder, false);
            } else {
                cmdSetMessageFrame2(id, 0, 0, &holder, false);
            }
        } else {
            pending = true;
        }
    }
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    // Without a panel both helpers return -1, which is below kWindowPanelPrepared, so the complete
    // step is skipped and the window's part still runs.
    const auto panelEnter = [&](int time, int flags2, int slot) { return panel != nullptr ? panel->enter(time, flags2, slot) : -1; };
    const auto panelLeave = [&](int time, int flags2, int slot) { return panel != nullptr ? panel->leave(time, flags2, slot) : -1; };
    const auto runFade = [&] {
        scheduler.tmExecFade(kMessageFadeSlot, false);
    };
    const auto hideWindow = [&] {
        if (windowShown) leaveMessage(true, hide);
    };
    const auto showWindow = [&] {
        if (!windowShown) enterMessage(show, kWindowShowClearName, kMessageFadeSlot);
    };
    // Only the eight combinations listed act. Asking to show and hide the same part at once, as
    // 0x03 or 0x30 do, reaches the default, and just the area change remains.
    switch (op) {
    case 0x11:
        if (panelShown) {
            panelEnter(0, 0, kWindowPanelSlot);
            showWindow();
        } else if (!windowShown) {
            // Both are hidden, so panel and window are prepared in the same slot before one fade
            // runs; running it earlier would leave the second part out.
            panelEnter(show, kWindowPanelPrepare, kMessageFadeSlot);
            const int d = enterMessage(show, kWindowPrepare, kMessageFadeSlot);
            // Only a result above 0 adds the window's layer to the slot, with the show time as its
            // length.
            if (d > 0) scheduler.tmPrepareFade(kMessageFadeSlot, static_cast<pf::DWORD>(show), kLayerMessageWindow, d, 0);
            runFade();
        } else {
            panelEnter(show, 0, kWindowPanelSlot);
        }
        break;
    case 0x12:
        if (panelShown) {
            panelEnter(0, 0, kWindowPanelSlot);
            hideWindow();
        } else if (!windowShown) {
            panelEnter(show, 0, kWindowPanelSlot);
        } else {
            // The window goes out while the panel comes in. Both are prepared first, and the hide
            // is completed after the fade with the value its prepare returned; a negative value
            // means there is nothing to complete.
            const int d = leaveMessageEx(hide, kWindowPrepare, kMessageFadeSlot, kWindowFullLevel);
            panelEnter(show, kWindowPanelPrepare, kMessageFadeSlot);
            runFade();
            if (d >= 0) leaveMessageEx(0, kWindowComplete, kMessageFadeSlot, d);
        }
        break;
    case 0x02:
        hideWindow();
        break;
    case 0x10:
        panelEnter(show, 0, kWindowPanelSlot);
        break;
    case 0x21:
        if (panelShown && !windowShown) {
            enterMessage(show, kWindowPrepare, kMessageFadeSlot);
            // The panel leaves over the show time, not the hide time, so that it lasts as long as
            // the window's entry in the same fade.
            const int e = panelLeave(show, kWindowPanelPrepare, kMessageFadeSlot);
            runFade();
            if (e >= kWindowPanelPrepared) panelLeave(0, kWindowPanelComplete, kMessageFadeSlot);
        } else if (panelShown) {
            panelLeave(hide, 0, kWindowPanelSlot);
        } else {
            showWindow();
        }
        break;
    case 0x01:
        showWindow();
        break;
    case 0x20:
        panelLeave(hide, 0, kWindowPanelSlot);
        break;
    case 0x22:
        if (!panelShown) {
            if (windowShown) leaveMessageEx(hide, kWindowHide, kMessageFadeSlot, kWindowFullLevel);
        } else if (!windowShown) {
            panelLeave(hide, 0, kWindowPanelSlot);
        } else {
            // Both go out in one fade. The results of the two prepares are kept because each part
            // is completed on its own condition after the fade, the panel first.
            const int d = leaveMessageEx(hide, kWindowPrepare, kMessageFadeSlot, kWindowFullLevel);
            const int e = panelLeave(hide, kWindowPanelPrepare, kMessageFadeSlot);
            runFade();
            if (e >= kWindowPanelPrepared) panelLeave(0, kWindowPanelComplete, kMessageFadeSlot);
            if (d >= 0) leaveMessageEx(0, kWindowComplete, kMessageFadeSlot, d);
        }
        break;
    default:
        break;
    }
    // The hide has been carried out by the case above, so the new area can be set with both times
    // 0.
    if (pending) cmdSetMessageFrame2(id, 0, 0, &holder, false);
}

// Fills one message area from a comma-separated text whose later variants add fields. Fields are
// read by fixed index, and what an older variant lacks gets a default, so that an area defined
// again keeps no old value for it.
void PelorinSystem::cmdDefMessageArea(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                      SelectItemManager* const /*managers*/) {
    // Variants past the table read as its last entry: variant 12 is taken as 9, with 42 fields.
    const int variant = std::min(record.variant(), static_cast<int>(std::size(kWindowAreaFields)) - 1);
    const int count = kWindowAreaFields[variant];
    std::vector<FCString> f(static_cast<std::size_t>(count));
    splitParam(record.strings[0], f.data(), count, ",", true);
    PelorinMessageParam* area = prepareMessageArea(f[0].toInt());
    if (area == nullptr) return;
    const pf::ULONG flags = f[1].toULong();
    const auto num = [&](int i) { return f[static_cast<std::size_t>(i)].toInt(); };

    FontProperty font;
    // The font is the last field in every variant, index 19 in variant 0 and 41 in variant 9. An
    // index therefore has to be guarded by its variant, or the font's text would be read as a
    // number.
    font.parse(f[static_cast<std::size_t>(count - 1)].getText());
    area->setFont(font);
    const int nameWidth = num(17);
    // A name width above 0 is what gives the area a name part; without it the name font is not set
    // and the name rectangle below is all 0.
    if (nameWidth > 0) area->setNameFont(font);
    int rubiSize = variant >= 1 ? num(19) : 0;
    if (rubiSize < 0) rubiSize = 0;
    const int rubiSpace = variant >= 1 ? num(20) : 0;
    const pf::ULONG rubiColour = variant >= 2 ? f[21].toULong() : PelorinMessageParam::kNoColour;
    // The edge colour needs both the variant that has the field and bit 22 of the flags.
    const pf::ULONG rubiEdge =
        variant >= 8 && (flags & 0x400000) != 0 ? f[39].toULong() : PelorinMessageParam::kNoColour;
    area->setRubi(rubiSize, rubiSpace, rubiColour, rubiEdge);
    area->setExpandPrint(rubiSize != 0);
    if (variant >= 9) {
        std::vector<FCString> deco = windowPieces(f[40], ";", 4);
        area->setDecoSpace(deco[0].toInt(), deco[1].toInt(), deco[2].toInt(), deco[3].toInt());
    } else {
        area->setDecoSpace(0, 0, 0, 0);
    }
    if ((flags & 0x800000) != 0) {
        // Each 2-bit field becomes a single bit, 1, 2, 4 or 8. Flags 0x2800000 give 4 for the
        // message and 1 for the name; without bit 23 both are 0.
        area->dirMessage(1 << ((flags >> 24) & 0x3));
        area->dirName(1 << ((flags >> 26) & 0x3));
    } else {
        area->dirMessage(0);
        area->dirName(0);
    }

    const int nx = nameWidth > 0 ? num(15) : 0;
    const int ny = nameWidth > 0 ? num(16) : 0;
    const int nw = nameWidth > 0 ? nameWidth : 0;
    const int nh = nameWidth > 0 ? num(18) : 0;
    const int kind = static_cast<int>(flags & 0xFF);
    if (kind == kWindowFramePicture) {
        area->setFrame(static_cast<pf::ULONG>(num(2)), num(3), num(7), num(8), num(9), num(10), num(11), num(12),
                       num(13), num(14), nx, ny, nw, nh);
    } else {
        const char* file = kind == kWindowFrameFile ? f[4].getText() : nullptr;
        // The file form passes on neither field 9 nor field 10, which only the picture form uses.
        area->setFrame(file, num(7), num(8), num(11), num(12), num(13), num(14), nx, ny, nw, nh);
    }
    if ((flags & 0x100) != 0) area->noPrintName();
    const int shadows = static_cast<int>((flags >> 12) & 0xF);
    if (shadows > 0) area->enableFukidashi(shadows);

    area->setColorSection(0, PelorinMessageParam::kNoColour, PelorinMessageParam::kNoColour);
    area->setColorSection(7, PelorinMessageParam::kNoColour, PelorinMessageParam::kNoColour);
    for (int k = 1; k <= 6; ++k) {
        if (variant >= 3) {
            // Sections 1 to 6 take the pairs from fields 22 and 23 up to 32 and 33. Sections 0 and
            // 7 have no fields and stay without colour.
            area->setColorSection(k, f[static_cast<std::size_t>(20 + 2 * k)].toULong(),
                                  f[static_cast<std::size_t>(21 + 2 * k)].toULong());
        } else {
            area->setColorSection(k, PelorinMessageParam::kNoColour, PelorinMessageParam::kNoColour);
        }
    }
    area->setMode(static_cast<int>((flags >> 16) & 0x3));
    area->setIndent((flags & 0x200) != 0);
    if (variant >= 4 && !f[34].isEmpty() && f[34] != "-1") area->setAlias(f[34].getText());

    if (variant >= 5) {
        // The count comes from the script and sizes the vector below, so it is held between 0 and
        // the limit.
        const int sockets = std::clamp(num(35), 0, kWindowSocketLimit);
        std::vector<FCString> each = windowPieces(f[36], "$", sockets);
        for (int s = 0; s < sockets; ++s) {
            std::vector<FCString> v = windowPieces(each[static_cast<std::size_t>(s)], ";", 10);
            const auto n = [&](int i) { return v[static_cast<std::size_t>(i)].toInt(); };
            // Ten values make a socket: its number, a text, and two rectangles given as position
            // and size.
            area->createSocket(n(0), v[1].getText(), windowRect(n(2), n(3), n(4), n(5)),
                               windowRect(n(6), n(7), n(8), n(9)));
        }
    }
    if (variant >= 6) {
        std::vector<FCString> bg = windowPieces(f[37], ";", 8);
        // Bit 0 of the first value switches the name background on; without it the other seven
        // values are ignored.
        if ((bg[0].toInt() & 0x1) != 0)
            area->setNameBgExpand(windowRect(bg[1].toInt(), bg[2].toInt(), bg[3].toInt(), bg[4].toInt()),
                                  bg[5].getText(), bg[6].getText(), bg[7].getText());
    }
    if (variant >= 7) {
        std::vector<FCString> sh = windowPieces(f[38], ";", 6);
        area->setCharShadow(0, sh[0].toULong(), sh[1].toInt(), sh[2].toInt());
        area->setCharShadow(1, sh[3].toULong(), sh[4].toInt(), sh[5].toInt());
    } else {
        area->setCharShadow(0, PelorinMessageParam::kNoColour, 2, 2);
        area->setCharShadow(1, PelorinMessageParam::kNoColour, 2, 2);
    }
}
