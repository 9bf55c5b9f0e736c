// LaunchFlags: the program's launch flag word. It is 0 when the program
// starts and is written only on the main thread during start-up: bits 0-7
// from the command line, the others from "Vantrel.ini" and the window
// configuration file. Everything else reads it through the accessors.
#pragma once

#include "platform/kernel/Types.h"

class LaunchFlags {
public:
    // Bits and fields of the word.
    static constexpr pf::DWORD kEditorModeMask = 0x0000000F;     // 0 game, 1 position editor, 2 layouter
    static constexpr int kPartnerKindShift = 4;                  // 0 none, 1 "pelorinEditor", 2 "sumbraxEd"
    static constexpr pf::DWORD kPartnerKindMask = 0x000000F0;
    static constexpr pf::DWORD kStartMaximised = 1u << 8;
    static constexpr pf::DWORD kRememberMaximised = 1u << 9;
    static constexpr pf::DWORD kQuiet = 1u << 11;
    static constexpr pf::DWORD kWindowConfigs = 1u << 12;
    static constexpr pf::DWORD kVistaOrLater = 1u << 13;
    static constexpr pf::DWORD kFreeResize = 1u << 15;
    static constexpr int kResizeModeShift = 16;
    static constexpr pf::DWORD kResizeModeMask = 0x000F0000;
    static constexpr int kImeControlShift = 20;
    static constexpr pf::DWORD kImeControlMask = 0x00300000;
    static constexpr pf::DWORD kNoAbortCheck = 1u << 23;

    LaunchFlags() = delete;

    static pf::DWORD get();
    static void reset();
    // Sets or clears the bits of the mask.
    static void setBits(pf::DWORD mask, bool on);

    static bool isEditorMode() { return editorMode() != 0; }
    static int editorMode() { return static_cast<int>(get() & kEditorModeMask); }
    static int partnerKind() { return static_cast<int>((get() & kPartnerKindMask) >> kPartnerKindShift); }
    static bool startMaximised() { return (get() & kStartMaximised) != 0; }
    static bool rememberMaximised() { return (get() & kRememberMaximised) != 0; }
    static bool isQuiet() { return (get() & kQuiet) != 0; }
    static bool windowConfigsEnabled() { return (get() & kWindowConfigs) != 0; }
    static bool isVistaOrLater() { return (get() & kVistaOrLater) != 0; }
    static bool freeResize() { return (get() & kFreeResize) != 0; }
    static int resizeMode() { return static_cast<int>((get() & kResizeModeMask) >> kResizeModeShift); }
    static int imeControl() { return static_cast<int>((get() & kImeControlMask) >> kImeControlShift); }
    static bool noAbortCheck() { return (get() & kNoAbortCheck) != 0; }

    // The low 4 bits of the value go into their field.
    static void setEditorMode(int mode);
    static void setPartnerKind(int kind);
    static void setResizeMode(int mode);
    // The low 2 bits.
    static void setImeControl(int control);
};
