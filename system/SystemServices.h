// SystemServices: what the system object reaches of the folders above
// system/. The command handlers are members of PelorinSystem that
// commands/ defines, theme by theme; commands/ installs the filler that
// puts their rows into a system object's command table at start-up, so
// that system/ links and runs without them (every command then keeps the
// default handler and does nothing). screens/ installs the maker of the
// control panel each system object owns (LocalCtrl); without it a system
// object has no control panel, and what it would ask of one is skipped.
//
// The hooks follow the shape of the other services hooks: a plain function
// pointer in an atomic, installX returns the hook it replaced (null: none;
// null takes it away), and the accessor does nothing when none is
// installed.
#pragma once

#include <memory>

class PelorinSystem;

class SystemServices {
public:
    // Puts the command handlers' rows into the system's table, over the
    // default handler in every slot.
    using CommandRowsFiller = void (*)(PelorinSystem& system);

    static CommandRowsFiller installCommandRowsFiller(CommandRowsFiller filler);
    // The installed filler's rows; nothing without one.
    static void fillCommandRows(PelorinSystem& system);

    // The control panel of the skip, auto and log buttons, as the system
    // object calls it. It counts as present once created.
    class LocalCtrl {
    public:
        virtual ~LocalCtrl() = default;
        virtual void create(PelorinSystem& system) = 0;
        virtual bool isCreated() const = 0;
        // The panel's layers and effects gone; no longer present.
        virtual void destroy() = 0;
        virtual void defParts(int a, int b, const char* s0, const char* s1, int c, int d, int e) = 0;
        // The button's state set (mode) and, with update, shown.
        virtual void cnSkip(int mode, bool update) = 0;
        virtual void cnAuto(int mode, bool update) = 0;
        virtual void cnLog(int mode, bool update) = 0;
        // A skip or auto mode of the panel is on.
        virtual bool isMode() const = 0;
        virtual void destroyCtrlEffect(int id) = 0;
        virtual void popProp(int a, int b, int c) = 0;
        virtual void popLayers(int a, int b, int c) = 0;
        virtual void initControlPosition() = 0;
        virtual void initView() = 0;
        // The panel's hide count lowered (enter) or raised (leave); on the
        // change to shown (hidden) its layers fade in (out) in the fade
        // slot. Flags bit 0 only prepares the fade and returns slot + 16,
        // flags 2 completes a prepared one; 1 or 2 when the count change
        // shows or hides nothing; -1 without a panel, as here.
        virtual int enter(int /*time*/, int /*flags*/, int /*fadeSlot*/) { return -1; }
        virtual int leave(int /*time*/, int /*flags*/, int /*fadeSlot*/) { return -1; }
        // The hide count is 0 or less.
        virtual bool isShown() const { return false; }
    };
    using LocalCtrlMaker = std::unique_ptr<LocalCtrl> (*)();
    static LocalCtrlMaker installLocalCtrlMaker(LocalCtrlMaker maker);
    // A new control panel; null without a maker.
    static std::unique_ptr<LocalCtrl> makeLocalCtrl();

    // The help screen over its layout file (null when the game has none),
    // and the backlog screen in layout 0 to 3 with its file and the two
    // values of the caller. The system object runs the frame around them.
    using HelpScreen = void (*)(PelorinSystem& system, const char* layoutFile);
    using BacklogScreen = void (*)(PelorinSystem& system, int layout, const char* layoutFile, int a, int b);
    static HelpScreen installHelpScreen(HelpScreen screen);
    static BacklogScreen installBacklogScreen(BacklogScreen screen);
    static void runHelpScreen(PelorinSystem& system, const char* layoutFile);
    static void runBacklogScreen(PelorinSystem& system, int layout, const char* layoutFile, int a, int b);
};
