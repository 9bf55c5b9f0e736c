// The print manager's backlog list pages: the history from the newest entry
// back, each entry printed through a name area and a message area into an
// 8-bit work surface and copied into the page from the bottom up, with the
// page buttons and one voice slot per text line.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinLogViewParam.h"
#include "message/PelorinPrintManager.h"

#include <algorithm>
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface8.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr char kHistoryListNameArea[] = "pa.history.name";
constexpr char kHistoryListMessageArea[] = "pa.history";
// The ring cursor before the newest entry.
constexpr int kHistoryListNewest = -2;
// Colour slots: the speaker's colour, character 1 or 2, the player, the
// name of anybody else, the buttons.
constexpr int kListSlotSpeaker = 0;
// With palette drawing a slot's number also picks its run of 16 palette entries, so slot 2 owns
// entries 32 to 47. The list pages leave slot 3 alone, which is why the numbers skip it.
constexpr int kListSlotDirection = 1;
constexpr int kListSlotPlayer = 2;
constexpr int kListSlotName = 4;
constexpr int kListSlotButton = 5;
// The work surface's draw mode that draws through its palette.
constexpr pf::DWORD kListPaletteDrawMode = 17;
// printHistorySub's flag that reduces markup to plain text.
constexpr pf::ULONG kListPlain = 0x1;
// The fixed style: "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" at 18, line pitch 20,
// a 112-pixel name column over an 80-pixel work surface, colours in slot
// order (0x00BBGGRR).
constexpr char kListFixedNameFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr char kListFixedMessageFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr int kListFixedSize = 18;
constexpr int kListFixedPitch = 20;
constexpr int kListFixedNameWidth = 112;
// At the fixed pitch of 20 this holds four lines, and a longer entry is cut to them.
constexpr int kListFixedWorkHeight = 80;
constexpr pf::DWORD kListFixedText = 0xF0F0F0;
constexpr pf::DWORD kListFixedDirection = 0xC0C0C0;
constexpr pf::DWORD kListFixedPlayer = 0xFFE8E0;
constexpr pf::DWORD kListFixedButton = 0xFFFFFF;
// The fixed style's name area cuts lines at its edge.
constexpr pf::DWORD kListFixedNameFlags = 0x100;

// The low byte is red, so 0xFFE8E0 gives red 0xE0, green 0xE8 and blue 0xFF.
void listPaletteEntry(pf::RGBQUAD& entry, pf::DWORD slotColour) {
    entry.rgbRed = static_cast<pf::BYTE>(slotColour & 0xFF);
    entry.rgbGreen = static_cast<pf::BYTE>((slotColour >> 8) & 0xFF);
    entry.rgbBlue = static_cast<pf::BYTE>((slotColour >> 16) & 0xFF);
    entry.rgbReserved = 0;
}

}  // namespace

// Colours in slot order (0x00BBGGRR).
struct PelorinPrintManager::HistoryListStyle {
    // Set for the built-in look. It prints messages without reducing their markup, keeps names in
    // slot 0, counts characters it can't look up as unvoiced, and makes the page take over the
    // work surface's palette even with palette drawing.
    bool fixed = false;
    // Must be above zero, or no page is drawn: the pitch divides an entry's height into voice
    // slots.
    int linePitch = 0;
    // Also the left edge of the message column.
    int nameWidth = 0;
    // 0: the destination's height.
    int workHeight = 0;
    FontProperty nameFont;
    FontProperty messageFont;
    pf::DWORD message = 0;
    pf::DWORD name = 0;
    pf::DWORD player = 0;
    pf::DWORD direction = 0;
    pf::DWORD button = 0;
    // The slot the page buttons select: the fixed style's buttons show the
    // colour written into slot 0.
    int buttonSlot = kListSlotButton;
};

namespace {

// Needs no view settings. The work height is set here, so each entry is limited to 80 pixels,
// whatever the destination's size.
PelorinPrintManager::HistoryListStyle fixedListStyle() {
    PelorinPrintManager::HistoryListStyle style;
    style.fixed = true;
    style.linePitch = kListFixedPitch;
    style.nameWidth = kListFixedNameWidth;
    style.workHeight = kListFixedWorkHeight;
    style.nameFont.init(kListFixedNameFace, 400, kListFixedSize, kListFixedPitch, 1, 128, kListFixedNameFlags,
                        0xF0F0F0, 0);
    style.messageFont.init(kListFixedMessageFace, 400, kListFixedSize, kListFixedPitch, 2, 128, 0, 0xF0F0F0, 0);
    style.message = kListFixedText;
    style.name = kListFixedText;
    style.player = kListFixedPlayer;
    style.direction = kListFixedDirection;
    style.button = kListFixedButton;
    style.buttonSlot = kListSlotSpeaker;
    return style;
}

// The fonts' colours have red and blue exchanged to reach the style's order, while the view's
// player, direction and button colours are taken as they are. A message size of 18 gives a name
// column of 18 * 6 + 4 = 112 pixels. The work height stays 0, so the page's height applies.
PelorinPrintManager::HistoryListStyle viewListStyle(const PelorinLogViewParam& view) {
    PelorinPrintManager::HistoryListStyle style;
    style.linePitch = view.fpMessage().linePitch;
    style.nameWidth = view.fpMessage().size * 6 + 4;
    style.nameFont = view.fpName();
    style.messageFont = view.fpMessage();
    style.message = PelorinPrintManager::exchangeRedBlue(view.fpMessage().textColour);
    style.name = PelorinPrintManager::exchangeRedBlue(view.fpName().textColour);
    style.player = view.colPlayer();
    style.direction = view.colDirection();
    style.button = view.colButton();
    return style;
}

// One of the page's print areas over the work surface.
void setUpListArea(FCPrintArea& area, FCVSurface& work, const FCRect& rect, const FontProperty& font,
                   bool palette) {
    area.setSurface(&work);
    area.setArea(rect);
    area.setBackgroundIndex(0);
    area.setLayoutFlags(font.flags);
    area.setNoLineStart(FCString(g_pDefaultKinsoku));
    area.setNoLineEnd(FCString(""));
    area.setFont(font.size, font.weight, 0, font.pitchAndFamily, font.charset, font.face.getText());
    // A font without a pitch of its own leaves the area's pitch as it was.
    if (font.linePitch > 0) area.setLinePitch(font.linePitch);
    area.setTextColor(0, PelorinPrintManager::exchangeRedBlue(font.textColour));
    area.setOutlineColor(0, PelorinPrintManager::exchangeRedBlue(font.outlineColour));
    area.setGlyphMode(palette);
    area.home();
}

// The colour goes into slot 0 whichever slot is then selected. Slot 0 is thus rewritten for each
// entry and button, and must be set again before the next print.
void listSpeakerColour(FCPrintArea& area, pf::DWORD colour, int slot) {
    area.setTextColor(kListSlotSpeaker, colour);
    area.setColorIndex(slot);
}

}  // namespace

// Draws with the fixed style and reports no character ids.
bool PelorinPrintManager::printHistory(FCVSurface& destination, int& top, int* const voiceIds, int count,
                                       bool palette) {
    return printHistoryList(destination, top, voiceIds, nullptr, count, palette, fixedListStyle());
}

bool PelorinPrintManager::printHistory(UxLayerSurface& destination, int& top, int* const voiceIds, int count,
                                       bool palette) {
    // Without an 8-bit surface nothing is drawn, and top and the voice slots stay untouched.
    if (destination.surface8() == nullptr) return false;
    const bool drawn = printHistory(*destination.surface8(), top, voiceIds, count, palette);
    // The whole layer is invalidated, even when no entry was drawn, because the bottom button may
    // have been.
    destination.invalidate(nullptr);
    return drawn;
}

// The style is built anew from the view on every call, so a changed setting shows on the next page
// drawn.
bool PelorinPrintManager::printHistory(FCVSurface& destination, int& top, int* const voiceIds, int* const charIds,
                                       int count, bool palette, PelorinLogViewParam& view) {
    return printHistoryList(destination, top, voiceIds, charIds, count, palette, viewListStyle(view));
}

bool PelorinPrintManager::printHistory(UxLayerSurface& destination, int& top, int* const voiceIds,
                                       int* const charIds, int count, bool palette, PelorinLogViewParam& view) {
    if (destination.surface8() == nullptr) return false;
    const bool drawn = printHistory(*destination.surface8(), top, voiceIds, charIds, count, palette, view);
    destination.invalidate(nullptr);
    return drawn;
}

bool PelorinPrintManager::printHistory(FCVSurface& destination, int& top, int* const voiceIds, int count,
                                       bool palette, PelorinLogViewParam& view) {
    return printHistory(destination, top, voiceIds, nullptr, count, palette, view);
}

// Goes through the layer overload above, which checks for the 8-bit surface and invalidates the
// layer.
bool PelorinPrintManager::printHistory(UxLayerSurface& destination, int& top, int* const voiceIds, int count,
                                       bool palette, PelorinLogViewParam& view) {
    return printHistory(destination, top, voiceIds, nullptr, count, palette, view);
}

// The caller decides what an unknown character counts as: unknownVoiced is returned when there is
// no owner, no character manager or no character for the id.
bool PelorinPrintManager::isVoicedCharacter(int cid, bool unknownVoiced) {
    PelorinCharacterManager* characters = owner_ != nullptr ? PelorinCharacterManager::of(owner_) : nullptr;
    PelorinAdvCharacter* character = characters != nullptr ? characters->chara(cid) : nullptr;
    return character != nullptr ? character->isValidVoice() : unknownVoiced;
}

// Looks one entry further back and then steps the shared history cursor forward again, so that the
// caller's walk carries on from the same entry. When there is no older entry it returns without
// that step.
bool PelorinPrintManager::sameNameOlder(const MessageContainer& entry) {
    MessageContainer* older = getPrevHistory();
    if (older == nullptr) return false;
    // The lengths are compared first, so the byte comparison never runs past the older name.
    const bool same = older->name().getLength() == entry.name().getLength() &&
                      std::memcmp(older->name().getText(), entry.name().getText(), entry.name().getLength()) == 0;
    getNextHistory();
    return same;
}

// Draws one page from the bottom up. On entry top is the number of newest entries to skip; it
// changes only when the page fills up, and then names the first entry of the next older page. The
// arrays hold count slots from top to bottom; charIds may be null. The result tells whether an
// entry was drawn, so an empty history gives false although the bottom button was copied.
bool PelorinPrintManager::printHistoryList(FCVSurface& destination, int& top, int* voiceIds, int* charIds,
                                           int count, bool palette, const HistoryListStyle& style) {
    if (voiceIds == nullptr || count <= 0 || style.linePitch <= 0) return false;
    const int width = destination.getWidth();
    // The height can be negative, so only its size is used.
    const int height = std::abs(destination.getHeight());
    const int pitch = style.linePitch;
    FCVSurface work(width, style.workHeight > 0 ? style.workHeight : height, 0);
    if (palette) work.setDrawMode(kListPaletteDrawMode);
    auto nameHandle = std::make_unique<scobjPrintArea>(kHistoryListNameArea, 0);
    auto messageHandle = std::make_unique<scobjPrintArea>(kHistoryListMessageArea, 0);
    if (nameHandle->getArea() == nullptr || messageHandle->getArea() == nullptr) return false;
    FCPrintArea& name = *nameHandle->getArea();
    FCPrintArea& text = *messageHandle->getArea();
    const int namePitch = style.nameFont.linePitch > 0 ? style.nameFont.linePitch : pitch;
    setUpListArea(name, work, FCRect(0, 0, style.nameWidth, namePitch), style.nameFont, palette);
    // The message column takes the rest of the width and the full work height, so wrapped lines
    // run on below the one-line name area.
    setUpListArea(text, work, FCRect(style.nameWidth, 0, width, work.getHeight()), style.messageFont, palette);
    nameHandle->linkTo(kHitName);
    messageHandle->linkTo(kHitName);
    if (!style.fixed && !palette) {
        // The low byte is red here too, which makes entry 0 pure green.
        const pf::DWORD entries[] = {0x00FF00, style.message, style.player, style.direction, style.name, style.button};
        for (int i = 0; i < 6; ++i) {
            const pf::DWORD c = entries[i];
            work.setPaletteEntry(i, static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                 static_cast<int>((c >> 16) & 0xFF));
        }
    }
    // Every slot starts at -1, so lines without a voice need no further handling.
    for (int i = 0; i < count; ++i) {
        voiceIds[i] = -1;
        if (charIds != nullptr) charIds[i] = -1;
    }

    // The bottom button.
    listSpeakerColour(name, style.button, style.buttonSlot);
    name.printText(top > 0 ? kHistoryNextButton : kHistoryBackButton);
    // The last slot belongs to the button and holds no voice id: 1 when newer entries lie below
    // this page, 0 on the newest page.
    voiceIds[count - 1] = top > 0 ? 1 : 0;
    work.blt(destination, 0, height - pitch, 0, 0, width, pitch, -2);
    // The button's ink must go before the first entry is printed, or it would be copied along with
    // it.
    name.clear(0);
    // From here on remaining is the y of the highest row already filled; entries are placed
    // directly above it.
    int remaining = height - pitch;
    // Voice slots start above the button's slot. With a count of 1 this is -1, and the range check
    // below drops every line.
    int slot = count - 2;
    const int fullBelow = style.fixed ? kListFixedPitch : pitch;

    bool drawn = false;
    // Each getPrevHistory call moves one entry older, so the walk meets the newest entry first and
    // number 0 is the newest.
    historyData().setCursor(kHistoryListNewest);
    int counted = 0;
    for (MessageContainer* entry = getPrevHistory(); entry != nullptr; entry = getPrevHistory()) {
        const int number = counted++;
        if (number < top) continue;
        const int cid = entry->cid();
        // These ids are tested first, so a player whose id is 1 or 2 still gets the direction
        // colour.
        if (cid == 1 || cid == 2) {
            listSpeakerColour(text, style.direction, kListSlotDirection);
            listSpeakerColour(name, style.direction, kListSlotDirection);
        } else if (cid == playerId_ || cid == 0) {
            listSpeakerColour(text, style.player, kListSlotPlayer);
            listSpeakerColour(name, style.player, kListSlotPlayer);
        } else {
            listSpeakerColour(text, style.message, kListSlotSpeaker);
            listSpeakerColour(name, style.name, style.fixed ? kListSlotSpeaker : kListSlotName);
        }
        // In a run of entries with the same name only the oldest shows it, which puts the name at
        // the top of the run on the page. The comparison looks at the history and not at the page,
        // so the top entry of a page can lack a name.
        if (!entry->name().isEmpty() && !sameNameOlder(*entry)) {
            name.printText(historyNameLabel(entry->name().getText()).getText());
        }
        if (style.fixed) {
            text.printText(entry->message().getText());
        } else {
            printHistorySub(messageHandle.get(), entry, kListPlain);
        }
        int y = 0;
        text.getPosition(nullptr, &y, false);
        // The position is that of the last line, so its own height is added: at a pitch of 20,
        // three lines end at y 40 and take 60 pixels.
        int entryHeight = y + pitch;
        // No more than the work surface holds can be copied.
        if (entryHeight > work.getHeight()) entryHeight = work.getHeight();
        drawn = true;
        // An entry must leave more than one line free for the top button. With 80 pixels remaining
        // and a pitch of 20, 40 pixels of text leave 40 and fit, while 60 leave 20 and end the
        // page.
        if (remaining - entryHeight <= fullBelow) {
            // The page is full: this entry shows cut at the top. The next
            // page starts again with the entry below it, which it shares
            // with this page, and shows this one whole above it; but it
            // always starts at least one entry older than this page, or a
            // tall entry would hand back the same page (or a newer one) for
            // ever.
            top = std::max(number - 1, top + 1);
            // The target row may be negative: with 40 pixels remaining, a 60-pixel entry starts at
            // -20. The button is copied afterwards, onto the page's first row.
            work.blt(destination, 0, remaining - entryHeight, 0, 0, width, entryHeight, -2);
            // Both areas are cleared so that the button's row does not carry the entry's first
            // line with it.
            text.clear(0);
            name.clear(0);
            listSpeakerColour(name, style.button, style.buttonSlot);
            name.printText(kHistoryPrevButton);
            // Slot 0 stands for the top button. The cut entry gets no voice slots, as the loop
            // ends before they are filled.
            voiceIds[0] = 0;
            work.blt(destination, 0, 0, 0, 0, width, pitch, -2);
            name.clear(0);
            break;
        }
        remaining -= entryHeight;
        // A voice needs a character id of at least 0, a voiced character and an existing file.
        const bool voiced = cid >= 0 && isVoicedCharacter(cid, !style.fixed) && owner_ != nullptr &&
                            owner_->isExistVoiceFile(entry->vid());
        // The slot moves up for unvoiced lines too, which keeps slots and text lines level. With a
        // count of 24, a three-line entry at the bottom takes slots 22, 21 and 20.
        for (int line = 0; line < entryHeight / pitch; ++line, --slot) {
            if (!voiced || slot < 0 || slot >= count) continue;
            voiceIds[slot] = entry->vid();
            if (charIds != nullptr) charIds[slot] = cid;
        }
        work.blt(destination, 0, remaining, 0, 0, width, entryHeight, -2);
        // Only the entry's rows hold ink: they are cleared, and both areas
        // go back to the top.
        const FCRect used(0, 0, width, entryHeight);
        work.fill(0, &used);
        text.home();
        name.home();
    }

    if (drawn) {
        // Otherwise the destination keeps its own palette, with only the slots' entries replaced.
        if (style.fixed || !palette) {
            destination.copyPalette(work);
        } else {
            pf::RGBQUAD entries[256] = {};
            // The current entries are read first, because all 256 are written back and those
            // outside the slots must survive.
            destination.getPalette(entries);
            const pf::DWORD slots[] = {style.message, style.direction, style.player, 0, style.name, style.button};
            for (int s = 0; s < 6; ++s) {
                // Slot 3 has no list colour, so entries 48 to 63 keep what the destination had.
                if (s == 3) continue;
                for (int i = 0; i < 16; ++i) listPaletteEntry(entries[s * 16 + i], slots[s]);
            }
            destination.setPalette(entries, 0, 256);
        }
    }
    nameHandle->release();
    messageHandle->release();
    return drawn;
}

// Draws a page through the caller's own areas, without buttons. Returns -1 when the arguments
// don't allow drawing or no entry is left from top on, 0 when the history ended on this page, and
// 1 when an entry did not fit; top then holds that entry's number. Fonts, pitch and rectangles are
// those the areas already have.
int PelorinPrintManager::printHistory(UxLayerSurface& destination, int& top, int* const voiceIds,
                                      int* const charIds, int count, bool palette, scobjPrintArea& message,
                                      scobjPrintArea& name, const HistorySections* sections) {
    FCVSurface* target = destination.surface8();
    if (target == nullptr || voiceIds == nullptr || count <= 0) return -1;
    if (message.getArea() == nullptr || name.getArea() == nullptr) return -1;
    FCPrintArea& text = *message.getArea();
    FCPrintArea& label = *name.getArea();
    const int pitch = text.getLinePitch();
    if (pitch <= 0) return -1;
    const int width = target->getWidth();
    const int height = std::abs(target->getHeight());
    FCVSurface work(width, height, 0);
    if (palette) work.setDrawMode(kListPaletteDrawMode);
    text.setSurface(&work);
    label.setSurface(&work);
    text.setGlyphMode(palette);
    label.setGlyphMode(palette);
    text.home();
    label.home();
    pf::RGBQUAD slotColours[8] = {};
    text.getColors(slotColours, 0, 0);
    if (!palette) {
        work.setPaletteEntry(0, 0, 255, 0);
        work.copyPaletteEntries(slotColours, 1, 0, 8);
    }
    for (int i = 0; i < count; ++i) {
        voiceIds[i] = -1;
        if (charIds != nullptr) charIds[i] = -1;
    }

    // The message area's top is the page's upper limit; the lower limit is the surface's full
    // height.
    const int areaTop = text.getArea().getTop();
    int remaining = height;
    // There is no button row, so text may use the last slot.
    int slot = count - 1;
    int result = -1;
    historyData().setCursor(kHistoryListNewest);
    int counted = 0;
    for (MessageContainer* entry = getPrevHistory(); entry != nullptr; entry = getPrevHistory()) {
        // Entries with neither name nor message are left out of the numbering, so top counts only
        // entries that can be shown.
        if (entry->name().isEmpty() && entry->message().isEmpty()) continue;
        const int number = counted++;
        if (number < top) continue;
        const int colourSlot = sections != nullptr && sections->count(entry->cid()) != 0 ? sections->at(entry->cid())
                                                                                       : 0;
        text.setColorIndex(colourSlot);
        label.setColorIndex(colourSlot);
        int startY = 0;
        // Taken before printing, because the area need not start at row 0. A start of 10, an end
        // of 50 and a pitch of 20 make an entry of 60 pixels.
        text.getPosition(nullptr, &startY, false);
        if (!entry->name().isEmpty() && !sameNameOlder(*entry)) label.printText(entry->name().getText());
        printHistorySub(&message, entry, kListPlain);
        int endY = 0;
        text.getPosition(nullptr, &endY, false);
        const int entryHeight = endY + pitch - startY;
        // An entry that ends exactly at the limit still fits: 100 remaining less 60 is allowed for
        // an area top of 40.
        if (remaining - entryHeight < areaTop) {
            // This entry, not drawn here, starts the next page.
            top = number;
            result = 1;
            break;
        }
        remaining -= entryHeight;
        const int cid = entry->cid();
        // Characters that can't be looked up count as voiced here, so the voice file decides.
        const bool voiced = cid >= 0 && isVoicedCharacter(cid, true) && owner_ != nullptr &&
                            owner_->isExistVoiceFile(entry->vid());
        const int lines = entryHeight / pitch;
        for (int line = 0; line < lines; ++line, --slot) {
            if (!voiced || slot < 0 || slot >= count) continue;
            voiceIds[slot] = entry->vid();
            // Lines run upwards, so the last one handled is the entry's top line. It is marked by
            // adding kHistoryTopLine to the character id, which a reader of charIds has to take
            // off again.
            if (charIds != nullptr) charIds[slot] = line == lines - 1 ? cid + kHistoryTopLine : cid;
        }
        // Copying starts at the row where printing began, which leaves out any margin above the
        // area.
        work.blt(*target, 0, remaining, 0, startY, width, entryHeight, -2);
        work.fill(0);
        text.home();
        label.home();
        result = 0;
    }

    if (result >= 0) {
        if (!palette) {
            target->copyPalette(work);
        } else {
            pf::RGBQUAD entries[256] = {};
            target->getPalette(entries);
            // Eight slots of 16 entries replace entries 0 to 127; the upper half stays as read.
            for (int s = 0; s < 8; ++s) {
                for (int i = 0; i < 16; ++i) entries[s * 16 + i] = slotColours[s];
            }
            target->setPalette(entries, 0, 256);
        }
        destination.invalidate(nullptr);
    }
    // The work surface ends with this call, while the areas belong to the caller and must not keep
    // pointing at it.
    text.unbind();
    label.unbind();
    return result;
}
