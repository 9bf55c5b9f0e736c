// SystemServices: what the system object reaches of the folders above
// system/. The command handlers are members of PelorinSystem that
// commands/ defines, theme by theme; commands/ installs the filler that
// puts their rows into a system object's command table at start-up, so
// that system/ links and runs without them (every command then keeps the
// default handler and does nothing). screens/ installs the maker of the
// control panel each system object owns (LocalCtrl); without it a system
// object has no control panel, and what it would ask of one is skipped.
// screens/ also makes the state of the system object's don't-show-again
// dialogs (InfoDialogState), which it keeps in a widgets/ class; the
// system object only holds it.
// screens/ also installs the maker of the system sound-effect table; a
// system object without one has no table (every system sound is -1).
// devtools/ installs the debug console's reading loop, which the console
// thread runs; without it an opened console ends at once. It also installs
// the zoom snap and the maker of the dramatic HTML recording's page
// writer; without them ZOOMSNAP draws nothing and nothing is recorded.
//
// The hooks follow the shape of the other services hooks: a plain function
// pointer in an atomic, installX returns the hook it replaced (null: none;
// null takes it away), and the accessor does nothing when none is
// installed.
#pragma once

#include <memory>

class FCString;
class PelorinSystem;
class UxSystemSE;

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

    // The state of the system object's don't-show-again dialogs: which
    // ids are suppressed and how they were answered. Made with the system
    // object and read only by the maker's folder.
    class InfoDialogState {
    public:
        virtual ~InfoDialogState() = default;
    };
    using InfoDialogStateMaker = std::unique_ptr<InfoDialogState> (*)();
    static InfoDialogStateMaker installInfoDialogStateMaker(InfoDialogStateMaker maker);
    // A new state; null without a maker.
    static std::unique_ptr<InfoDialogState> makeInfoDialogState();
    // The system sound-effect table (100 slots) as the system object and
    // its commands use it.
    class SystemSETable {
    public:
        virtual ~SystemSETable() = default;
        // The slot's sound, its mute switch, its description and its
        // choices ("id,name" pairs separated by ";"); null leaves the
        // description or the choices empty. Slots outside 0 to 99 are
        // ignored.
        virtual void setSlot(int slot, int soundId, bool muted, const char* description, const char* choices) = 0;
        // Every slot: flags 0, no sound, no choices; the descriptions stay.
        virtual void clearSlots() = 0;
        // The sound to play; -1 when muted or not defined.
        virtual int getSlotSoundId(int slot) const = 0;
        // The table itself, which the engine manager hands to the game's
        // sound-effect dialog.
        virtual UxSystemSE* systemSE() = 0;
    };
    using SystemSEMaker = std::unique_ptr<SystemSETable> (*)();
    static SystemSEMaker installSystemSEMaker(SystemSEMaker maker);
    // A new table; null without a maker.
    static std::unique_ptr<SystemSETable> makeSystemSE();

    // ---- Debug console ----
    // The console's reading loop: runs on the console thread until the
    // system object's console is asked to end or its input ends.
    using ConsoleLoop = void (*)(PelorinSystem& system);
    static ConsoleLoop installConsoleLoop(ConsoleLoop loop);
    // The installed loop; returns at once without one.
    static void runConsoleLoop(PelorinSystem& system);

    // ---- Zoom snap and the dramatic HTML recording ----
    // The zoom snap of devtools/ (PelorinSystem::zoomSnap): the selected
    // layers rendered into the target layer and drawn there in zoom steps
    // about the anchor. Nothing without it.
    using ZoomSnap = void (*)(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end,
                              int curve, int selectLayer, unsigned selectFlags, int steps, int drawValue);
    static ZoomSnap installZoomSnap(ZoomSnap hook);
    static void runZoomSnap(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end, int curve,
                            int selectLayer, unsigned selectFlags, int steps, int drawValue);
    // The page writer of the dramatic HTML recording (devtools/'
    // PelorinDramaticHtml): one page a scene below its base folder, with
    // message, picture and scene-change blocks, every text escaped.
    class DramaticHtml {
    public:
        virtual ~DramaticHtml() = default;
        // A new page titled with the scene's name (image counter 0).
        virtual void enterHtml(const char* title) = 0;
        // Kind 0 the next image's full path (extension null: "jpg"), 1
        // its file name, 2 the image folder; false without a page.
        virtual bool getImageFilename(FCString& out, const char* extension, int kind) = 0;
        // A picture block of the next image; the counter advances.
        virtual void htmlCgBlock() = 0;
        virtual void htmlCmdChange(const char* scenario) = 0;
        virtual void htmlCmdMessage(int voiceId, const char* name, const char* message) = 0;
        // The page ended; written to its file (true when it was).
        virtual void leaveHtml() = 0;
        virtual bool writeHtml() = 0;
    };
    // A writer over the base folder (a full path ending with a separator).
    using DramaticHtmlMaker = std::unique_ptr<DramaticHtml> (*)(const char* baseFolder);
    static DramaticHtmlMaker installDramaticHtmlMaker(DramaticHtmlMaker maker);
    // A new writer; null without a maker.
    static std::unique_ptr<DramaticHtml> makeDramaticHtml(const char* baseFolder);
};
