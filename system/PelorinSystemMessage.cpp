// The message engine: the MESSAGE command, the print entry that a
// character's speech calls, the hand-over of name and text to the print
// manager and the clear of the message window.
#include <cstdio>
#include <string>
#include <string_view>

#include "adv/PE_PARAMS.h"
#include "adv/state/LocalHolder.h"
#include "adv/stage/UxAdvSystemCamera.h"
#include "effects/AsyncWaitPulse.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "message/PelorinPrintParam.h"
#include "platform/text/CodePage.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "system/UxAsyncEffectGroup.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The camera's bits that the message reads: it follows the speaker (6),
// with the zoom (5), not at all (7).
constexpr pf::ULONG kMessageCameraZoom = 0x20;
constexpr pf::ULONG kMessageCameraFollow = 0x40;
constexpr pf::ULONG kMessageCameraNever = 0x80;
// MESSAGE's int slot 2: wait for the reader, line-break rules off.
constexpr int kMessageWaitBit = 0x1;
constexpr int kMessageNoKinsokuBit = 0x2;
// The talkers without a name of their own.
constexpr int kMessageFirstNamedTalker = 3;
// The character manager's colour-filter mode of the speaker.
constexpr pf::ULONG kMessageTalkerFilter = 0x103;
// The window kinds of a message area (its flags' bits 20, 21).
constexpr int kMessageKindPerTalker = 1;
constexpr int kMessageKindRet = 2;
// "＄Ｎ" in the game's code page.
constexpr char kMessageReplaceMark[] = "\x81\x90\x82\x6D";
// The local flag that keeps the voice after the wait.
constexpr int kMessageKeepVoiceFlag = 6;
// The debug trace's line of a MESSAGE passed over for its speaker.
constexpr char kMessageSkippedTrace[] = "MESSAGE skipped, no character ";

// These are the lead bytes of Shift-JIS. Bytes from 0xA0 to 0xDF are single-byte characters there,
// so the test leaves them out.
bool messageIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Every "＄Ｎ" of the text, found on character boundaries, replaced by the
// name; the text is as long as it needs to be.
std::string messageReplaceMark(const char* text, const char* name) {
    std::string out;
    if (text == nullptr) return out;
    const std::size_t markLength = sizeof(kMessageReplaceMark) - 1;
    for (const char* p = text; *p != '\0';) {
        // The comparison takes the first four bytes at p, or fewer near the end of the text, where
        // a shorter piece cannot equal the mark.
        if (std::string_view(p).substr(0, markLength) == kMessageReplaceMark) {
            out += name;
            p += markLength;
        } else if (messageIsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') {
            // Both bytes move together so that a second byte is never taken for the start of a
            // mark. In 83 81 90 82 6D the mark's bytes begin at offset 1, but the walk goes 83 81,
            // 90 82, 6D and replaces nothing. A lead byte just before the terminator is copied
            // alone by the last branch, which keeps p within the text.
            out.append(p, 2);
            p += 2;
        } else {
            out += *p++;
        }
    }
    return out;
}

// Compares the characters, not the pointers; a null name matches no special name.
bool messageIsName(const char* name, const char* special) {
    return name != nullptr && std::string_view(name) == special;
}

PelorinPrintManager* messagePrintManager(PelorinSystem& system) { return PelorinPrintManager::of(system); }

// The system's sync-voice character: the speaker while a message with a
// voice direction speaks, -1 again afterwards on every way out.
class MessageSyncVoice {
public:
    MessageSyncVoice(PelorinSystem& system, int speaker) : system_(system) { system_.setSyncVoice(speaker); }
    ~MessageSyncVoice() { system_.setSyncVoice(-1); }
    // A copy would set the voice back to -1 when it died, while the message was still speaking.
    MessageSyncVoice(const MessageSyncVoice&) = delete;
    MessageSyncVoice& operator=(const MessageSyncVoice&) = delete;

private:
    PelorinSystem& system_;
};

}  // namespace

// Runs one MESSAGE record. Ints 0 to 3 are speaker, number, wait bits and flags; 4 to 6 go to
// say() untouched; 7 to 13 are placement values, read only as far as the record's variant has
// them. Strings 0 to 2 are name, text and voice direction. The local guards undo their settings on
// every way out, including the early returns.
void PelorinSystem::cmdMessage(CMD_DATA& record, bool loadReplay, LocalHolder& holder,
                               LocalPosCorrector& corrector, SelectItemManager* const managers) {
    PelorinPrintManager* printer = messagePrintManager(*this);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const int speaker = record.ints[0];
    const int number = record.ints[1];
    const int waitBits = record.ints[2];
    pf::ULONG flags = static_cast<pf::ULONG>(record.ints[3]);

    // Line-break rules off for this message only, unless they were off.
    FCPrintArea* area = printer != nullptr ? printer->getPrintAreaPtr() : nullptr;
    // True only when this call is the one that switches the rules off. The guard below gets a null
    // area otherwise, so rules that were already off stay off.
    const bool kinsokuOff = (waitBits & kMessageNoKinsokuBit) != 0 && area != nullptr && !area->isLineBreakRulesOff();
    if (kinsokuOff) area->setLineBreakRulesOff(true);
    struct KinsokuRestore {
        FCPrintArea* area;
        ~KinsokuRestore() {
            if (area != nullptr) area->setLineBreakRulesOff(false);
        }
    } kinsokuRestore{kinsokuOff ? area : nullptr};

    // The argument alone decides the replay bit, whatever the record holds. messagePrintFlags()
    // turns it into kPrintReplay, which makes messageEngine() pass over its wait.
    flags = loadReplay ? flags | kMessageReplay : flags & ~kMessageReplay;

    if (Camera* camera = getCamera(-1)) {
        if (!loadReplay && !isDoSkip() && !camera->ranges.isEmpty() && (camera->flags & kMessageCameraNever) == 0) {
            // The record's invert bit flips the camera's own choice for this message. A camera
            // without the follow bit then follows, with zoom 1 whatever its zoom bit says; one
            // with the follow bit stays where it is.
            const bool invert = (flags & kMessageCameraInvert) != 0;
            bool follow = (camera->flags & kMessageCameraFollow) != 0;
            if (invert) follow = !follow;
            if (follow) {
                const pf::ULONG zoom = invert ? 1 : ((camera->flags & kMessageCameraZoom) != 0 ? 1 : 0);
                followCharacter(camera, speaker, zoom, static_cast<pf::ULONG>(-1));
            }
        }
    }
    // The bit has done its work here and is taken out before the flags go on to say().
    flags &= ~kMessageCameraInvert;

    PelorinPrintParam print;
    print.holder = &holder;
    if (isVariantFrom(record, 1)) {
        int word = record.ints[7];
        int x = record.ints[8];
        int y = record.ints[9];
        int w = record.ints[10];
        int h = record.ints[11];
        const int socket = isVariantFrom(record, 3) ? record.ints[12] : -1;
        // The word is tested again after the call. If its loaded-placement bit has gone and no
        // print socket above 0 is in use, the record's own five values are put back.
        if ((word & kSocketLoadedPlacement) != 0 && getLoadPrintSocketParam(word, x, y, w, h)) {
            if ((word & kSocketLoadedPlacement) == 0 && getPrintSocket() <= 0) {
                word = record.ints[7];
                x = record.ints[8];
                y = record.ints[9];
                w = record.ints[10];
                h = record.ints[11];
            }
        }
        print.set(word, x, y, w, h, socket);
        // Tests the record's word, not the local one that may have changed above. Only a placement
        // written out in the record is noted, so a record asking for the loaded one leaves the
        // earlier text alone. Ints 7 to 11 of 0, 10, 20, 300, 80 give "0;0,10,20,300,80".
        if ((record.ints[7] & kSocketLoadedPlacement) == 0) {
            message_.printSocketText = "0;";
            for (int k = 7; k <= 11; ++k) {
                if (k > 7) message_.printSocketText.append(",");
                message_.printSocketText.appendLong(record.ints[k]);
            }
        }
        // A negative value leaves the shadow clear off. In a replay or a skip it stays enabled but
        // with the value 0, so messageEngine() still calls clearShadow().
        if (isVariantFrom(record, 4) && record.ints[13] >= 0) {
            print.shadowClear = loadReplay || isDoSkip() ? 0 : record.ints[13];
            print.shadowClearEnabled = true;
        }
    }

    if (characters == nullptr) return;
    // The camera and the noted placement text have been dealt with by now, so a message passed
    // over below still leaves those changes behind.
    PelorinAdvCharacter* character = characters->chara(speaker);
    // A speaker outside the characters, or one no CREATECHARACTER made,
    // prints nothing; the script goes on with its next record.
    if (character == nullptr || !character->isCreated()) {
        reportSkippedSpeaker(record, characters->numberOfCharacters());
        return;
    }
    const bool ownName = speaker == 1 || speaker == 2 || record.strings[0] == "*";
    // Null means that the record gives no name of its own. The history call below needs a text in
    // any case and takes the character's name instead.
    const char* name = ownName ? nullptr : record.strings[0].getText();
    rdhCmdMessage(number, name != nullptr ? name : character->name().getText(), record.strings[1].getText());
    const bool wait = (waitBits & kMessageWaitBit) != 0;
    if (record.strings[2].isEmpty()) {
        character->say(number, name, record.strings[1].getText(), wait, flags, record.ints[4], record.ints[5],
                       record.ints[6], &print, 0);
        return;
    }
    // The voice direction (string 2): the command owns its group, whose
    // records run as the voice plays, stepped from this thread's waits of
    // the message; what has not run when the message ends runs then. When
    // an exception passes, the group is unlinked and freed with nothing
    // more run.
    UxAsyncEffectGroup direction(*this, holder, corrector, managers);
    direction.parse(record.strings[2].getText());
    // Declared after the group, so it is destroyed first and its scope ends while the group still
    // exists.
    const AsyncWaitPulse::Scope pulse(&message_.voiceDirection);
    svdAppendGroup(&direction);
    {
        // The inner block ends the speaker's sync voice, back to -1, before the group is removed
        // below.
        const MessageSyncVoice speaking(*this, speaker);
        character->say(number, name, record.strings[1].getText(), wait, flags, record.ints[4], record.ints[5],
                       record.ints[6], &print, PE_PARAMS::kSaySyncVoice);
    }
    svdRemoveGroup(&direction);
}

// Each skipped message reaches the debug trace; the longer line on stderr appears once, and only
// in a debug run.
void PelorinSystem::reportSkippedSpeaker(const CMD_DATA& record, int characterCount) {
    const int speaker = record.ints[0];
    std::string place = getCurrentScenarioName().getText();
    place += ", record " + std::to_string(record.index);
    const std::string speakerText = std::to_string(speaker);
    directCommandInfo(record.index, kMessageSkippedTrace, (speakerText + " (" + place + ")").c_str());
    // The flag is set only past this test, so skips outside a debug run do not use up the one
    // report.
    if (!isDebugRun() || message_.skippedSpeakerSaid) return;
    message_.skippedSpeakerSaid = true;
    std::string why;
    // A number within the range means a character not yet created; any other has no place at all.
    // With 8 characters, speaker 8 is told that the range is 0 to 7.
    if (speaker >= 0 && speaker < characterCount) {
        why = "character " + speakerText + " was not made by CREATECHARACTER before it";
    } else {
        why = "there is no character " + speakerText + " (0 to " + std::to_string(characterCount - 1) +
              "; [setting] CHARACTERS makes room for more)";
    }
    const std::string text = record.strings[1].getText();
    // When the conversion to UTF-8 fails, the line keeps the place but drops the message text.
    const std::string shown = pf::toUtf8(pf::CP_ACP, place + ": MESSAGE \"" + text + "\"").value_or(place + ": MESSAGE");
    std::fprintf(stderr, "%s skipped: %s; further skipped messages show in the debug trace only\n", shown.c_str(),
                 why.c_str());
}

pf::ULONG PelorinSystem::messagePrintFlags(const PE_PARAMS& params) {
    PelorinMessageParam* area = currentMessageArea();
    const pf::ULONG flags = params.flags;
    // prevTalker still names the speaker before, because messageEngine() records the new one only
    // after these flags are worked out.
    const bool talkerChanged = params.talker != message_.prevTalker;
    pf::ULONG p = (params.sayFlags & PE_PARAMS::kSayWait) != 0 ? kPrintWait : 0;
    if ((flags & kMessageReplay) != 0) p |= kPrintReplay;
    if ((flags & kMessageRet) != 0) {
        p |= kPrintRet;
        if (talkerChanged) p |= kPrintName;
    }
    if ((flags & kMessageClear) != 0) {
        p |= kPrintName;
        // A missing area counts as mode 0 and so clears the window. In the per-talker mode a
        // second message in a row from the same talker gets neither a clear nor a return.
        const int kind = area != nullptr ? area->getMode() : 0;
        if (kind == kMessageKindPerTalker) {
            if (talkerChanged) p |= kPrintRet;
        } else if (kind == kMessageKindRet) {
            p |= kPrintRet;
        } else {
            p |= kPrintClear;
        }
    }
    if ((flags & PE_PARAMS::kVoiceStarted) != 0) p |= kPrintVoice;
    if ((flags & kMessageKeepVoice) != 0 || checkLocalFlag(kMessageKeepVoiceFlag)) p |= kPrintKeepVoice;
    PelorinPrintManager* printer = messagePrintManager(*this);
    // Must follow the rules above, since it takes back the return whichever of them asked for it.
    // A clear is left standing.
    if (printer != nullptr && printer->isFirstPrint()) p &= ~kPrintRet;
    if ((flags & kMessageNoMarkup) != 0 ||
        ((flags & kMessageReplaceName) != 0 && (flags & kMessageNoMarkupUnless) == 0))
        p |= kPrintNoMarkup;
    // Without a wait only the message's own flag keeps the voice. Local flag 6 alone sets the bit
    // above and loses it again here.
    if ((params.sayFlags & PE_PARAMS::kSayWait) == 0 && (flags & kMessageKeepVoice) == 0) p &= ~kPrintKeepVoice;
    if ((flags & kMessageReplaceName) != 0) p |= kPrintReplaceName;
    return p;
}

// Works out the print flags, prepares the socket when the printer is in a group, then swaps the
// name area and prints. prePrint() and postPrint() enclose the printing; postPrint() is called in
// a group even when there are no print parameters.
void PelorinSystem::printEngine(PE_PARAMS& params) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    PelorinPrintManager* printer = messagePrintManager(*this);
    PelorinMessageParam* area = currentMessageArea();
    if (characters != nullptr) {
        characters->setTalkerCF(params.talker, kMessageTalkerFilter);
        characters->execTalkMark(params.talker);
    }
    pf::ULONG p = messagePrintFlags(params);
    PelorinPrintParam* print = params.printParam;
    if (printer != nullptr && printer->isGroup() && print != nullptr) {
        int x = 0;
        int y = 0;
        // A count of 0 takes the window's own corner as the position. Other counts, or a missing
        // area, get theirs from correctPrintParam().
        if (print->count == 0 && area != nullptr) {
            x = area->getWindowRect().getLeft();
            y = area->getWindowRect().getTop();
        } else {
            correctPrintParam(*print, x, y);
        }
        if (print->count >= 0 && area != nullptr)
            area->setNewSocketWork(print->count, kLayerMessageWindow, kLayerMessageText, kLayerMessageName);
        printer->prePrint(x, y, (print->word & kSocketLoadedPlacement) != 0, area);
        if (getPrintSocket() > 0) p &= ~kPrintName;
    }
    if ((params.sayFlags & PE_PARAMS::kSayNoName) != 0) p &= ~kPrintName;
    // Has to run before messageEngine(), which overwrites the previous talker and flags that the
    // comparison reads.
    swapNameArea(params);
    messageEngine(params, p);
    if (printer != nullptr && printer->isGroup()) printer->postPrint(print);
    if (characters != nullptr) characters->execTalkMark(-1);
}

void PelorinSystem::swapNameArea(const PE_PARAMS& params) {
    // A previous talker of -1 counts as shown here, which is why the next test names it
    // separately: the first message always refreshes the area. From talker 5 to 7 with equal
    // no-name flags nothing changes; from 5 to 1 the area is emptied.
    const bool shownBefore = !(message_.prevTalker == 0 || message_.prevTalker == 1 || message_.prevTalker == 2);
    const bool noName = (params.sayFlags & PE_PARAMS::kSayNoName) != 0;
    const bool shownNow = params.talker >= kMessageFirstNamedTalker && !noName;
    const bool noNameBefore = (message_.prevTalkerFlags & PE_PARAMS::kSayNoName) != 0;
    const bool changed = message_.prevTalker == -1 || noName != noNameBefore || shownBefore != shownNow;
    if (!changed) return;
    IntelligentNameAreaData* data = getINAreaData(currentMessageAreaId());
    if (data == nullptr || data->area.isEmpty() || data->image == nullptr || view() == nullptr) return;
    UxLayerSurface* surface = view()->getLayerSurface(kLayerMessageWindow);
    if (surface == nullptr || surface->surface8() == nullptr) return;
    const FCRect& r = data->area;
    if (shownNow) {
        data->image->bltOpaque(*surface, r.getLeft(), r.getTop(), 0, 0, r.getWidth(), r.getHeight());
    } else {
        surface->surface8()->fill(0, &r);
    }
    FCRect shown;
    view()->getLayerRect(shown, kLayerMessageWindow);
    view()->invalidate(shown, true);
}

void PelorinSystem::messageEngine(PE_PARAMS& params, pf::ULONG printFlags) {
    PelorinPrintManager* printer = messagePrintManager(*this);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    const bool dummy = messageIsName(params.name, PelorinAdvCharacter::kDummyName);
    const bool noName = messageIsName(params.name, PelorinAdvCharacter::kNoName);
    // A dummy name prints empty text as talker 1, without a name and without this bit.
    const pf::ULONG plain = dummy ? 0 : 1;
    const int talker = dummy ? 1 : params.talker;
    LocalHolder* holder = params.printParam != nullptr ? params.printParam->holder : nullptr;

    // Clear and return come before any printing, so they act on the earlier text and not on this
    // message.
    if ((printFlags & kPrintClear) != 0) clearMessage(0);
    if ((printFlags & kPrintRet) != 0) ret(false);

    const int characterCount = characters != nullptr ? characters->numberOfCharacters() : 0;
    const bool nameShown = (printFlags & kPrintName) != 0 && !noName && !dummy;
    std::string name;
    if (nameShown) {
        if (params.name != nullptr) {
            name = params.name;
        } else if (talker >= kMessageFirstNamedTalker && talker < characterCount) {
            name = characters->chara(talker)->name().getText();
        }
    }
    std::string text = params.text != nullptr ? params.text : "";
    // Marks in the name are replaced only when it is shown. If the replacing character does not
    // exist, the marks stay in the text.
    if ((printFlags & kPrintReplaceName) != 0 && characters != nullptr) {
        if (PelorinAdvCharacter* named = characters->chara(message_.replaceNameCharacter)) {
            const std::string who = named->name().getText();
            text = messageReplaceMark(text.c_str(), who.c_str());
            if (nameShown) name = messageReplaceMark(name.c_str(), who.c_str());
        }
    }
    if (dummy) text.clear();

    const pf::ULONG wait = static_cast<pf::ULONG>(loc_sreg(5));
    const pf::ULONG c = ((printFlags & kPrintNoMarkup) != 0 ? PelorinPrintManager::kPrintNoMarkup : 0) |
                        ((params.sayFlags & PE_PARAMS::kSaySyncVoice) != 0 ? 0x4 : 0);
    if (printer != nullptr) {
        if (name.empty()) {
            printer->printEx(params.id, talker, nullptr, text.c_str(), c | plain, wait, nullptr);
        } else if (message_.nameBgExpandSwitch) {
            // The size is in bytes, so a name of three double-byte characters passes 6.
            printer->drawNameBgExpand(static_cast<int>(name.size()));
            printer->printEx(params.id, talker, name.c_str(), text.c_str(), c | plain, wait, nullptr);
        } else if (message_.nameAsHistoryName) {
            printer->printEx(params.id, talker, nullptr, text.c_str(), c | plain, wait, name.c_str());
        } else if (printer->hasNameArea()) {
            // The name goes into the name area, and only there.
            printer->printEx(params.id, talker, name.c_str(), text.c_str(), c | plain, wait, nullptr);
        } else {
            // With no name area the name is printed first as a line of its own, under id and
            // talker -1, and the message follows.
            printer->printEx(-1, -1, nullptr, (name + "\n").c_str(), c, wait, nullptr);
            printer->printEx(params.id, talker, name.c_str(), text.c_str(), c | plain, wait, nullptr);
        }
    }
    message_.engineWords[0] = params.id;
    message_.engineWords[1] = talker;
    setJumpHistoryData(params.id, holder);

    pf::ULONG timeout = static_cast<pf::ULONG>(-1);
    // The timed wait needs automatic mode, a waiting message, no started voice and no skipping;
    // otherwise the timeout stays at -1. It is worked out from the text after name replacement.
    if (isAutoMessage() && (printFlags & kPrintVoice) == 0 && (printFlags & kPrintWait) != 0 && !isDoSkip())
        timeout = static_cast<pf::ULONG>(autoMessageWait(text.c_str()));
    if (params.printParam != nullptr && params.printParam->shadowClearEnabled && printer != nullptr)
        printer->clearShadow(1, static_cast<pf::ULONG>(params.printParam->shadowClear));
    // Records the talker as given, not the 1 that stands in for a dummy, and does so before the
    // wait begins.
    setPrevTalker(params.talker, params.sayFlags);
    if ((printFlags & kPrintReplay) == 0) {
        // A voice that is not to be kept brings a wait even when the message itself asks for none.
        // A replay waits for neither.
        const bool voiceWait = (printFlags & kPrintVoice) != 0 && (printFlags & kPrintKeepVoice) == 0;
        if ((printFlags & kPrintWait) != 0 || voiceWait) hitwait(0, timeout, false, printFlags, holder);
    }
    if (view() != nullptr) {
        if (FCLayerViewport* viewport = view()->getViewport()) viewport->clearPendingRequest();
    }
    execLoad();
}

void PelorinSystem::clearMessage(pf::ULONG flags) {
    PelorinMessageParam* area = currentMessageArea();
    // The name box is left out when both socket numbers are above 0. Area socket 2 with print
    // socket 3 gives 0; area socket 2 with print socket 0 gives 1, provided the name area is
    // valid.
    const bool nameBox = area != nullptr && area->isValidNameArea() &&
                         (area->nowSocketId() <= 0 || getPrintSocket() <= 0);
    clear(nameBox ? 1 : 0, flags);
}
