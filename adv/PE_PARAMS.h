// PE_PARAMS: one message as the speaking character hands it to the system
// object's print entry (UxAdvSystem::printEngine).
#pragma once

#include "platform/kernel/Types.h"

class PelorinPrintParam;

struct PE_PARAMS {
    // Message flag: a voice plays with this message.
    static constexpr pf::ULONG kVoiceStarted = 0x20;
    // Say flags: wait for the reader after printing; a synchronised voice
    // group is attached; the name was "$noname$"; the name was "$dummy$".
    static constexpr pf::ULONG kSayWait = 0x1;
    static constexpr pf::ULONG kSaySyncVoice = 0x2;
    static constexpr pf::ULONG kSayNoName = 0x4;
    static constexpr pf::ULONG kSayDummy = 0x8;

    // The message's number (the voice's).
    int id = -1;
    int talker = -1;
    // The name to show; null for the character's own.
    const char* name = nullptr;
    const char* text = nullptr;
    pf::ULONG flags = 0;
    // The message command's further values, which the voice used.
    int value = -1;
    int extra = -1;
    int param2 = -1;
    // The placement of the message window, or null.
    PelorinPrintParam* printParam = nullptr;
    pf::ULONG sayFlags = 0;
};
