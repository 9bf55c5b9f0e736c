// FCScenario: the per-run object of a game. The scenario thread creates it
// with the engine manager as owner, hands it to the engine module's entries
// and to every scene function, and deletes it when the game ends. It holds
// the registers, the sound devices (wave, MIDI, CD) with a cache of the
// files last loaded on each channel, the system-object table, the scenario
// objects and extra modules, and the names through which scenes chain. It
// is also the scenario code's way to the engine manager: window requests,
// popup menus and waits go through it.
//
// Threads: the scenario thread owns the object and calls almost everything.
// The object lock guards the scenario-object list; the engine sounds' part
// (ScenarioSoundState) guards its file map. The registers have no lock.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>

#include "audio/FCCd.h"
#include "audio/FCMidi.h"
#include "audio/FCWaveDevice.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCDll.h"
#include "foundation/FCIdString.h"
#include "foundation/FCRandom.h"
#include "foundation/FCRect.h"
#include "foundation/FCSignature.h"
#include "foundation/FCStrReg.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "host/FCReg.h"
#include "host/ScenarioObject.h"
#include "host/ScenarioSoundState.h"
#include "platform/sound/MidiOut.h"
#include "platform/kernel/Types.h"
#include "platform/sound/WaveOut.h"

class FCClickMap;
class FCFile;
class FCPrintArea;
class FCUlvex;
class FCVSurface;
class FCVWin;
class FCWaveNotify;
class UxAdvSystem;
class UxArchiveIdEntry;
class scobjLayerViewport;
struct FCWaveChannelEffect;

class FCScenario {
public:
    static constexpr int kSystemObjects = 64;
    // The device-choice dialog of the wave device and its controls.
    static constexpr int kWaveDialog = 910;
    static constexpr int kWaveDialogList = 943;
    static constexpr int kWaveDialogText = 944;
    // The kind of playEngineSound that the layer-drawn widgets use: scaled
    // by the engine-sound volume and silenced by the mute flag.
    static constexpr int kWidgetSound = 80;
    // The player codes of the player operations.
    static constexpr int kPlayerCd = -12;
    static constexpr int kPlayerMidi = -11;
    static constexpr int kPlayerWave = -10;

    // What playEngineSound plays: on a channel, at a volume (0 or less keeps
    // the channel's), a file (null: the channel's sound as loaded), rewound
    // when asked, of a kind.
    struct EngineSound {
        int channel = 0;
        int volume = 0;
        const char* file = nullptr;
        int rewind = 0;
        int kind = 0;
    };

    // The registers are not created yet; the system-object table, the
    // engine module and the mute flag are cleared.
    explicit FCScenario(FCUlvex* owner);
    FCScenario();
    // Restores the EUDC font when the game set its own, releases everything
    // (releaseAll), then ends the devices.
    virtual ~FCScenario();

    FCScenario(const FCScenario&) = delete;
    FCScenario& operator=(const FCScenario&) = delete;

    // The class name tags the object; the register arrays are created with
    // their counts (0 or less: not created); with eudcFlag the user's EUDC
    // font is read from "EUDC\932"; the owner monitors this object. A null
    // user folder is an empty one.
    virtual void init(const char* className, int nReg, int nStrReg, int nSysReg, int eudcFlag,
                      const char* userFolder);
    // Stores the owner, then init.
    virtual void attach(FCUlvex* owner, const char* className, int nReg, int nStrReg, int nSysReg, int eudcFlag,
                        const char* userFolder);

    // ---- Modules and entries ----

    // Loads the engine module into the engine-module holder, when one is
    // set; whether it is loaded.
    bool loadEngineModule(const char* fileName);
    // The engine module's entry called as int entry(FCScenario*, a, b, c,
    // d); 0 without an owner, an engine module or such an entry. The first
    // value is wide enough for a text pointer ("INIT_ENTRY" gets one).
    int callEntry(const char* name, std::intptr_t a, int b, int c, int d);
    // Loads the module for the call only and calls the function as
    // int function(FCScenario*); 0 when it is missing.
    int callModuleFunction(const char* fileName, const char* functionName);
    // Loads the module and keeps it in the module list; the module (empty
    // when it did not load), null when it cannot be allocated.
    FCDll* addModule(const char* fileName);
    // Frees the first listed module of exactly that file name.
    void removeModule(const char* fileName);
    // Re-creates the scene and module names and every string register as
    // fresh copies, before the scenario module that made them is freed.
    void detachStrings();
    // Current names := next names; then the register monitor is told.
    void updateSceneNames();
    void clearNextScene();

    // ---- Registers ----

    std::int32_t* setReg(int index, std::int32_t value);
    void setStrReg(int index, const char* text);
    FCReg& getReg() { return reg_; }
    FCStrReg& getStrReg() { return strReg_; }
    FCReg& getSysReg() { return sysReg_; }

    // ---- Windows through the engine manager ----

    FCVWin* createScreenWindow(const char* name, const char* parentName);
    // A kind-6 popup (with caption) for kind 6, else kind 8; draggable.
    FCVWin* createPopupWindow(const char* name, const char* parentName, const FCRect& rect, const char* image,
                              int extra, int hidden, int kind);
    FCVWin* createViewportWindow(const char* name, const char* parentName, const FCRect& rect, const char* image,
                                 int extra, int hidden);
    FCVWin* createViewport24Window(const char* name, const char* parentName, const FCRect& rect,
                                   const char* image, int extra, int hidden);
    FCVWin* createLayerViewportWindow(const char* name, const char* parentName, const FCRect& rect,
                                      const char* image, int extra, int hidden);
    // The movie lies at (x, y) inside the window.
    FCVWin* createAviWindow(const char* name, const char* parentName, const FCRect& rect, const char* movie, int x,
                            int y);
    // Destroys the named window on the UI thread; nothing without an owner
    // or a name. Waits out a window drag first.
    void destroyWindow(const char* name);
    // The manager's window of that name; null without an owner or a name.
    FCVWin* findWindow(const char* name);
    FCVWin* findScreenWindow(const char* name);
    FCVWin* findPopupViewport(const char* name);
    // A viewport (kind 5); for a popup viewport its client viewport.
    FCVWin* findViewport(const char* name);
    // Invalidates and updates the whole window: the update's result, 0
    // without a window.
    int refreshWindow(const char* name);
    pf::HWND activateWindow(const char* name);
    void showWindow(const char* name);
    void hideWindow(const char* name);
    void setWindowDragFlag(const char* name);
    void clearWindowDragFlag(const char* name);
    void setWindowPolygon(const char* name, const pf::POINT* points, const int* counts, int polygonCount);
    void clearMagnify(const char* name);
    // The command chosen from the menu at (x, y) (-1, -1: the pointer) over
    // the named window; 0 when none or without an owner.
    int popupMenu(int menuId, int x, int y, const char* ownerName);

    // ---- Sound, music and CD ----

    void loadSoundEx(int channel, const char* file, pf::DWORD flags, int loop, FCWaveNotify* area, int areaValue,
                     int bufferLength, const FCWaveChannelEffect* effect);
    void loadSoundNotify(int channel, const char* file, pf::DWORD flags, int loop, FCWaveNotify* area,
                         int areaValue, int bufferLength, const FCWaveChannelEffect* effect, FCWaveNotify* notify);
    void loadSoundStream(int channel, const UxArchiveIdEntry& stream, pf::DWORD flags, int loop, FCWaveNotify* area,
                         int areaValue, int bufferLength, const FCWaveChannelEffect* effect);
    void loadSoundStreamNotify(int channel, const UxArchiveIdEntry& stream, pf::DWORD flags, int loop,
                               FCWaveNotify* area, int areaValue, int bufferLength,
                               const FCWaveChannelEffect* effect, FCWaveNotify* notify);
    // Opens a music piece: the notify (null: none) learns of its end; the
    // animation area named by the surface name (null or unknown: none) is
    // attached; the duration is the channel's loop value (a timed
    // channel's length); the three key words unscramble the stream; the
    // start offset (decoded bytes) and the two position values go to the
    // channel as they are.
    void openMusic(int channel, const char* file, FCWaveNotify* notify, const char* surfaceName, pf::DWORD flags,
                   int duration, int bufferLength, const FCWaveChannelEffect* effect, const pf::ULONG (&keys)[3],
                   int startOffset, int position1, int position2);
    void playSound(int channel, bool rewind);
    // Waits while the channel plays (see FCWaveDevice::waitPlaying). Raises
    // ExitScenarioException when a quit request ended the wait.
    void waitSound(int channel);
    // Stops the channel (negative: all) and releases its decoder.
    void stopSound(int channel);
    // The wave device is open and playing, and channel 0..63 plays (false
    // for any other number).
    bool isChannelPlaying(int channel);
    void stopAllSounds();
    // Stops the channel and keeps its decoder.
    void haltSound(int channel);
    void setSoundVolume(int channel, int left, int right, int time, bool noWait);
    void setSoundVolumeNoWait(int channel, int left, int right, int time);
    void fadeOutSound(int channel, bool stopAfter, int time);
    void fadeOutSoundNoWait(int channel, int time);
    void fadeInSound(int channel, int time, bool noWait);
    void fadeInSoundNoWait(int channel, int time);
    bool setSoundThreadPriority(int priority);
    int getSoundThreadPriority() const;
    void playMidi(const char* file, bool loop);
    // Counts the disc's tracks when none are counted, then plays.
    bool playCd(int track, int loop);
    void startPlayer(int code, int value);
    void playPlayerFile(int code, const char* file);
    void playPlayerFade(int code, const char* file, int time);
    void stopPlayerFade(int code, int time);
    void stopPlayer(int code);
    bool isPlayerPlaying(int code);
    bool getMidiCaps(pf::MIDIOUTCAPSA* caps);
    bool getWaveCaps(pf::WAVEOUTCAPSA* caps);
    int playEngineSound(const EngineSound& sound);
    void clearSoundFileCache();
    void setEngineSoundScale(int left, int right);
    void setEngineSoundMute(bool mute) { sound_.setMuted(mute); }
    bool isEngineSoundMuted() const { return sound_.isMuted(); }

    // ---- Waiting ----

    // Waits that many tenths of a second or for any input (see
    // FCUlvex::wait); 0 without an owner.
    int wait(int tenths);
    // -11: until the MIDI song ends; -10: a box says this wait is gone;
    // n: n x 100 ms. A quit request raises ExitScenarioException.
    void waitNotify(int code);

    // ---- EUDC font ----

    // A path of an existing file becomes the EUDC font and the game's; null
    // puts the user's back (an empty value when it was the game's own).
    void setEudcFont(const char* path);

    // ---- System data and save slots (FCScenarioState.cpp) ----

    // The user folder (taken as it is) + the class name + ".system.dat",
    // made full.
    void getSystemDataPath(FCString& path);
    // Writes the system registers to the system data file: a new file
    // beside it, flushed and renamed over the old one, so that a failed
    // write leaves the old data whole (FCFile's box; Cancel raises
    // CannotWriteException).
    void flushSysreg();
    // Stores the value in the system register, then flushes when asked;
    // the register's address. A bad index changes no register: after
    // FCReg's box the value goes to its spare register.
    std::int32_t* setSysreg(int index, std::int32_t value, bool flush);
    // At the file's position: the integer and string registers, the
    // current module and scene, the MIDI player's state; then the system
    // data is flushed unless told otherwise (a snapshot in memory). Nothing
    // for a closed file. With moduleNameOnly the module is stored by its
    // file-name part alone (the save data's form).
    void saveState(FCFile* file, bool moduleNameOnly = false, bool flushSystemData = true);
    // The save data's load of that block: the whole block is read into
    // temporaries first (register counts at most the configured ones, every
    // record whole); only then are the registers replaced (registers past
    // the stored ones emptied), the stored scene and the module's file-name
    // part made the next ones and the MIDI player stopped. False, nothing
    // changed and the file's position back where it was, otherwise.
    // The tail, when given, reads and checks what follows the block (the
    // file at the block's end, the registers as read) before anything is
    // applied; its false refuses the load the same way.
    using SavedGameTail = std::function<bool(FCFile& file, FCReg& registers)>;
    bool loadSavedGame(FCFile& file, const SavedGameTail& tail = {});
    // The file-name part of a module name: what follows its last \, / or :.
    static FCString moduleFileName(const char* name);
    using StateCallback = void (*)();
    // Reads what saveState wrote under the object lock: the registers; the
    // stored scene and module become the next ones (with a prefix, the
    // prefix + the stored name from its last backslash on; without one, a
    // stored path is kept only when the file exists in the folder of the
    // running scenario module or of the program, else its file name);
    // every animation area stops; with reset the popups and viewports are
    // destroyed, every object deleted and all sound stopped; then the
    // callback. Outside the lock the MIDI player reads its state (and plays
    // again with resumeMidi). A closed file reads nothing.
    void loadState(FCFile* file, StateCallback callback, bool reset, bool resumeMidi, const char* modulePrefix);

    // ---- Operations by name (FCScenarioByName.cpp) ----

    // The body of a surface object (102), else the picture of a viewport (a
    // popup viewport's client viewport); null otherwise.
    FCVSurface* getSurfaceOf(const char* name);
    // The picture lock of the viewport whose picture getSurfaceOf gives for
    // the name (SurfaceServices::ViewWindow); null for a surface object or
    // nothing. Whoever draws into that picture, or copies it, holds it
    // around that alone.
    FCCriticalSection* getPictureLockOf(const char* name);
    // A viewport's or popup viewport's client width or height; a surface
    // object's width or absolute height; a print area's area's; else 0.
    int getObjectWidth(const char* name);
    int getObjectHeight(const char* name);
    // Copies (sx, sy, w, h) of the source to (x, y) of the destination,
    // every pixel, cut to the source's size; a width or height of 0 means
    // the source's. The destination takes the source's colour table.
    // Nothing for a null surface.
    static void bltToSurface(FCVSurface* destination, FCVSurface* source, int x, int y, int sx, int sy, int w,
                             int h);
    // The same with the colour key (-2 opaque, -1 the source's top-left
    // index), the colour table untouched.
    static void bltToSurfaceKey(FCVSurface* destination, FCVSurface* source, int x, int y, int sx, int sy, int w,
                                int h, int key);
    // The same from a picture file loaded for the call (the loader's
    // errors pass through).
    static void bltFileToSurface(FCVSurface* destination, const char* path, int x, int y, int sx, int sy, int w,
                                 int h);
    static void bltFileToSurfaceKey(FCVSurface* destination, const char* path, int x, int y, int sx, int sy,
                                    int w, int h, int key);
    // Fills the rectangle (x, y, w, h), normalised, with index 255 for the
    // fill code -1, else with 0; the two unnamed values are not used.
    static void fillSurfaceRect(FCVSurface* surface, int fillCode, int x, int y, int, int, int w, int h);
    // A surface object filled with the index; a viewport's picture (a
    // popup viewport's client's) filled, then the window redrawn.
    void fillObject(const char* name, int colour);
    // The source (a surface object, else a picture file of that path)
    // tiled with its colour table over a surface object, or over a
    // viewport's picture, which is then redrawn.
    void tileObject(const char* destinationName, const char* sourceName);
    // The destination (a viewport or a surface object) takes the colour
    // table of the source: a viewport, a surface object, else an existing
    // picture file.
    void copyPalette(const char* destinationName, const char* sourceName);
    // Fills the normalised rectangle of the click map with the index.
    void fillClickMapRect(const char* name, int x, int y, int w, int h, int index);
    // The mask's pixels other than the key (-1: its top-left pixel) become
    // the named window's shape. The mask is a copy of a surface object or
    // of a viewport's picture, else the picture file of that path; nothing
    // when there is neither, or no such window.
    void setWindowShape(const char* windowName, const char* maskName, int key);

    // ---- Drawing by name (FCScenarioDraw.cpp) ----
    //
    // A name is a scenario object first and a window second; a name that is
    // neither draws nothing and answers 0. Effects are the transitions of
    // FCDrawEngine; a popup viewport draws into its client viewport.

    // The surface's block (sx, sy, w, h; 0 reaches to the edge) put at (x,
    // y) of the window's picture (8-bit viewport or 24-bit viewport) with
    // the transition. Its first value is the speed (the colour key of the
    // transition; -2 brings the picture's colour table along), except for
    // the palette fade (9), which takes x as its step count; the rotations
    // (60-63) turn by 5 degrees. -1.
    int drawToWindow(const char* window, FCVSurface* surface, int x, int y, int sx, int sy, int w, int h,
                     int effect, int speed);
    // drawToWindow of the picture file loaded for the call.
    int drawFileToWindow(const char* window, const char* path, int x, int y, int sx, int sy, int w, int h,
                         int effect, int speed);
    // A picture of the viewport's client size filled with the index (-1:
    // 255) in the viewport's colour table, drawn with the effect, speed -2.
    int fillWindow(const char* viewport, int colour, int x, int y, int sx, int sy, int w, int h, int effect);
    // Sets of (const char* path, int key, int x, int y) up to a null path:
    // each file put into a picture of the viewport's client size (key -2
    // with its colour table, else keyed), which is then drawn whole with
    // the effect, speed -2.
    int composeWindow(const char* window, int effect, ...);
    // composeWindow with the sets in a va_list, for callers that take them
    // as their own variable arguments.
    int composeWindowList(const char* window, int effect, std::va_list sets);
    // A rotation (60-63, any other effect is 60) of the image over the
    // backdrop, its back face the second image; each image a surface object
    // or a picture file (null: none). w and h of 0 take the image's size.
    // The key, the angle step and the number of turns go to the engine.
    int drawRotated(const char* window, const char* image, const char* second, const char* third, int x, int y,
                    int sx, int sy, int w, int h, int key, int step, int effect, int turns);
    // The block (sx, sy, w, h) of the image (0: to its edge; below 1: 16)
    // rotated into the window at (x, y) as drawRotated does.
    int drawRotatedPart(const char* window, const char* image, int x, int y, int sx, int sy, int w, int h, int key,
                        int effect, int step);
    // The surface object stretched into the rectangles from the first to
    // the second, step by step, each over the background (-1 none, below
    // 256 an index, else a surface object or picture file at (0, 0)); into
    // a surface object only the last step. Nothing for 0 steps.
    int zoomSurface(const char* window, const char* surface, int fromX, int fromY, int fromW, int fromH, int toX,
                    int toY, int toW, int toH, int steps, std::intptr_t background);
    // A surface object filled with 0; a print area cleared (value: with its
    // linked area); a viewport filled with 0 through the effect value.
    int clearObject(const char* name, int value);
    // Into the target viewport: a surface object from (a, b) scaled by c
    // and d at (0, 0), then redrawn; for a source viewport, a magnify
    // container of it from (a, b) scaled by c and d shown in the target.
    int magnifyWindow(const char* target, const char* source, int a, int b, int c, int d);
    // The viewport's colours faded to the grey (level, level, level) in
    // 40 ms frames (steps + 1 of them, steps + 2 without keep), its picture
    // then filled with the index level; with keep the colour table is
    // applied again.
    int fadeViewportPalette(const char* viewport, int steps, int level, int keep);
    // Draws the source (-1 or null: a fill; else a name) into what the name
    // denotes. A window: fillWindow (a-g), drawToWindow of a surface object
    // or drawFileToWindow (a-h). A surface object: fillSurfaceRect (a-f) or
    // a copy (a-f) of a surface object, a viewport's picture or a file with
    // the key h (-2: opaque, with the colour table); another window as
    // source answers its kind. A print area: cleared, or the surface object
    // over (c, d, c + e, d + f) or the file, key h, clip m, wait-clear l.
    // Another object answers its type.
    int draw(const char* name, std::intptr_t source, int a, int b, int c, int d, int e, int f, int g, int h, int l,
             int m);
    // A viewport of the source viewport's size (a popup's client's) made at
    // (x, y); unless the effect is 255 it takes the source's colour table
    // and picture through drawToWindow with the effect, speed -2.
    void createViewportOver(const char* name, const char* parent, const char* source, int x, int y, int effect);

    // ---- Windows by name (FCScenarioWindows.cpp) ----

    // Placement codes of moveObject (x), for popup viewports.
    static constexpr int kPlaceFirstCode = 0xFFFF7;
    static constexpr int kPlaceOnParent = 0xFFFFC;
    static constexpr int kPlaceOnScreen = 0xFFFFD;
    static constexpr int kPlaceAtPointer = 0xFFFFE;

    // Invalidates (x, y, w, h), normalised and without erasing, and updates
    // the window: the update's result, 0 without such a window.
    int refreshWindowArea(const char* name, int x, int y, int w, int h);
    // refreshWindowArea over the click map's position and size when the
    // second name is a click map, else refreshWindow.
    int refreshClickMapArea(const char* windowName, const char* clickMapName);
    // Redraws the magnify containers of a viewport whose source meets its
    // client area or the rectangle (left, top, right, bottom). 0.
    int refreshMagnify(const char* name);
    int refreshMagnifyArea(const char* name, int left, int top, int right, int bottom);
    // The top-left corner of a window's rectangle in its own client
    // coordinates; (0, 0) for anything else.
    FCPoint getWindowOrigin(const char* name);
    // With a coordinate x: a print area's print position, a click map's
    // position (0), another object's type - 107; a window's top-left corner
    // moved to (x, y) (a popup viewport's point taken in its parent's
    // client coordinates), repainted and kept on the screen when asked (0).
    // With a placement code, for a popup viewport only: centred on its
    // parent or on the screen, or its corner at the pointer (0); codes
    // below kPlaceOnParent return x - kPlaceAtPointer. Other windows give
    // their kind, other names 0.
    int moveObject(const char* name, int x, int y, bool keepOnScreen);
    // A cursor value above 0xFFFF is the name of a cursor object whose
    // cursor the window shows; a smaller one is a cursor id for the
    // window's setCursor. 0.
    int setWindowCursor(const char* windowName, std::intptr_t cursor);
    // Raises a viewport's paint lock; lowers it, redrawing the viewport when
    // it comes down to 0. 0 for a viewport; another window's kind or an
    // object's type; 0 for other names.
    int holdViewport(const char* name);
    int releaseViewport(const char* name);

    // ---- Print areas by name (FCScenarioPrint.cpp) ----
    //
    // Each acts on the print area (105) of that name and does nothing for
    // any other name; the results are 0 unless said.

    // The area becomes the rectangle (normalised).
    int setPrintAreaRect(const char* name, const FCRect& rect);
    // Pitches of 0 or less keep the old one.
    int setLinePitch(const char* name, int pitch);
    int backupPrintBackground(const char* name);
    int setPrintBackgroundIndex(const char* name, int index);
    // A value below 256 is an index; a greater one the name of a surface
    // object that becomes the background picture (whole).
    int setPrintBackground(const char* name, std::intptr_t value);
    // The text or the outline colour of colour slot 0.
    int setPrintColor(const char* name, pf::DWORD colour, bool outline);
    int setNoLineStartChars(const char* name, const char* text);
    int createPrintFont(const char* name, int size, int weight, int style, int pitchAndFamily, int charset,
                        const char* face);
    // The size kept, each switch on or off.
    int setPrintFontStyle(const char* name, int weight, bool underline, bool strikeOut, bool italic);
    // The indent, or the end margin.
    int setPrintMargin(const char* name, int value, bool end);
    // Layout flags := bits (replace) or flags | bits; 105.
    int setPrintFlags(const char* name, pf::DWORD bits, bool replace);
    // Layout flags &= ~bits; 105.
    int clearPrintFlags(const char* name, pf::DWORD bits);
    int setPrintHitWait(const char* name, int value);
    // Moves the print position by (dx, dy).
    int movePrintPos(const char* name, int dx, int dy);
    // Prints the text (with wait: then the click wait and the clear): the
    // print's result.
    int printText(const char* name, const char* text, bool wait);
    // The decimal text of n; x in fixed notation.
    int printNumber(const char* name, int n, bool wait);
    int printReal(const char* name, double x, bool wait);
    // The voice is an animation area object, which runs while the text
    // prints, or a voice file: when the file exists it plays while the
    // text prints, with the animation area named by areaName (if any).
    int printVoice(const char* name, const char* text, const char* voice, const char* areaName, bool wait);
    // Flags of printDigits.
    static constexpr int kDigitsKeyed = 0x1;
    static constexpr int kDigitsRight = 0x2;
    static constexpr int kDigitsZeros = 0x4;
    static constexpr int kDigitsRefresh = 0x8;
    static constexpr int kDigitsNoClear = 0x10;
    // n drawn in `digits` cells (0: as many as fit) of the digit surface
    // object, whose width holds 12 cells: 0-9, "-", blank. A number longer
    // than the cells gets a box and nothing drawn; a digit surface narrower
    // than 12 pixels draws nothing. For a name that is not a print area,
    // or a digit name that is not a surface object, that object's type
    // (0 for no object); else 0.
    int printDigits(const char* name, const char* digitSurface, int n, int flags, int digits);

    // ---- Click maps by name (FCScenarioClickMaps.cpp) ----

    // The click map's wait with the engine manager's input (tenths of a
    // second; 0 and -1 without limit): its result code, a right-click
    // code turned into 0 when the last message was a left press. A map
    // attached to no viewport, or another object or window, gets a box and
    // -1; other names 0. A quit request raises ExitScenarioException.
    int waitClickMap(const char* name, int tenths);
    // The same with the paced wait (0: the map's interval), without input.
    int waitClickMapFrame(const char* name, int milliseconds);
    // For a map attached to a viewport: its default frame interval, the
    // frame timer restarted now. These settings return 0.
    int setClickMapInterval(const char* name, int milliseconds);
    // The map's next wait forgets the last region (with move, the pointer
    // is nudged so the region under it is reported again).
    int nudgeClickMap(const char* name, bool move);
    // The pointer position of the last mouse message the map saw; 0 for
    // other names.
    int clickMapX(const char* name);
    int clickMapY(const char* name);
    int ignoreClickMapZero(const char* name);
    int acceptClickMapZero(const char* name);

    // ---- Sound by name (FCScenarioSound.cpp) ----

    // A lip-sync area is named: the animation area (110) of that name, else
    // none. Channels, flags, loop values and buffer lengths are the wave
    // device's.

    // The channel opens the file (decoder by its kind, no effect) with the
    // area attached.
    void loadSound(int channel, const char* file, const char* areaName, pf::DWORD flags, int loop,
                   int bufferLength);
    // The same; then the channel tells the view's layer viewport, when it
    // holds one, that it stopped.
    void loadSoundNotifyView(int channel, const char* file, scobjLayerViewport* view, const char* areaName,
                             pf::DWORD flags, int loop, int bufferLength);
    // The channel opens the file with every value of the wave device; the
    // area attached, the notify object told when given.
    void loadSoundFull(int channel, const char* file, FCWaveNotify* notify, const char* areaName, pf::DWORD flags,
                       int loop, int bufferLength, const FCWaveChannelEffect* effect, int scrambleOff,
                       int wordCount, pf::DWORD key, int skipBytes, int startPosition, int reserved);
    // loadSound or loadSoundNotifyView with the engine's buffer length, then
    // the channel starts where it stands.
    void playSoundChannel(int channel, const char* file, const char* areaName, pf::DWORD flags, int loop);
    void playSoundChannelNotify(int channel, const char* file, scobjLayerViewport* view, const char* areaName,
                                pf::DWORD flags, int loop);
    // Channel 0: once for a count below 2, else looped count times (so
    // played count + 1 times). The third value is not used.
    void playSoundFile(const char* file, int count, int, const char* areaName);
    // The sound side of the animation area of that name; null otherwise.
    FCWaveNotify* findLipSyncArea(const char* name);
    // With a name: the hit-wait area's wait (its callback decides), 0 for
    // another name. Without one: the manager's decide/cancel wait of that
    // many tenths of a second, 0 without a manager.
    int waitHit(const char* name, int time);

    // ---- Edit dialogs (FCScenarioEdit.cpp) ----
    //
    // Modal dialogs of the language resource module over the engine
    // manager's host window, centred on their parent. One of each kind may
    // be open at a time.

    // Dialog 922 with the title and the initial text in its edit (937); OK
    // puts the edit's text into the target (the initial text when the edit
    // is empty), Cancel leaves it.
    void editString(FCString* target, const char* initialText, const char* title);
    // Dialog 923, a name entry over the string registers: its edits 940,
    // 941, 938 and 939 show registers a, b, c and d; OK writes them back in
    // that order, Cancel changes none.
    void editNameRegisters(int registerC, int registerA, int registerD, int registerB);

    // ---- Scenario objects (FCScenarioRegistry.cpp) ----
    //
    // Names are compared byte for byte; objects and windows share one name
    // space. The arguments that carry a name or a number (data, picture,
    // rectangle) are pointer-sized and read as each code says.

    // The first object of that name, when type is 0 or its type; null for a
    // null name.
    ScenarioObject* findObject(const char* name, int type = 0);
    ScenarioObject* findObjectByType(int type);
    // The engine object of an object of types 102 to 110 (of that type
    // when type is not 0); null otherwise.
    void* getObjectBody(const char* name, int type = 0);
    // The window's kind, else the object's type, else 200.
    int objectKind(const char* name);
    FCPrintArea* getPrintArea(const char* name);
    // Makes the window (codes 5, 6, 8, 12, 13, 14, 37) or the object (102 to
    // 111) of that name; nothing without an engine manager or when an
    // object or a window holds the name. The object registered, else null.
    // Out of memory: NotEnoughMemoryException "FCScenario - create:...".
    FCSignature* create(const char* name, int code, std::intptr_t data, std::intptr_t rect, std::intptr_t a, int b,
                        int c, std::intptr_t obj1, std::intptr_t obj2);
    // Deletes the object, else destroys the window of that name; 0.
    int destroyObject(const char* name);
    // destroyObject of each name up to a null one.
    void destroyObjects(const char* name, ...);
    void linkObjects(const char* name1, const char* name2, int a, int b, int c);
    void unlinkObjects(const char* name1, const char* name2);
    // linkObjects of the first name with each further one up to a null one.
    void linkObjectList(const char* name, ...);
    void linkPrintArea(const char* printArea, const char* name2, const char* name3);
    void placeClickMap(const char* destination, const char* source, int x, int y, int key);
    void removeClickMap(const char* destination, const char* source);
    // A container named after the surface with the surface and the sequence.
    void relateAnimation(const char* area, const char* surface, const char* sequence, int a, int b, int c, int d);
    // A frame of the file with the colour key added to a cell surface; its
    // index, or -1.
    int addAnimationFrame(const char* surface, const char* file, int key);
    // An area starts (value: back up first); an AVI view plays (value: and
    // is waited for).
    void startAnimation(const char* name, int value);
    // An area starts; a frame-file animation plays into the viewport (a:
    // wait for the end; b: the per-frame callback when not 0; c: its value).
    int playAnimation(const char* name, const char* viewport, int a, std::intptr_t b, int c);
    int stopAnimation(const char* name, int value);
    void backupAnimation(const char* name);
    void setAnimationSequence(const char* name, const char* text, int loop);
    // Click maps whose name another kind of object holds are refused with
    // a box; one that a click map holds is replaced.
    FCSignature* createClickmapFrom(const char* name, int width, int height, std::intptr_t callback, int userValue,
                                    int hover);
    FCSignature* createClickmapFile(const char* name, const char* source, std::intptr_t callback, int userValue,
                                    int hover);
    FCSignature* createClickmapFill(const char* name, const char* source, int fill, std::intptr_t callback,
                                    int userValue, int hover);
    FCSignature* createAnimationSurfaceFor(const char* name, const char* path, int cells, int value, bool useValue);
    // Window shortcuts over create, the rectangle from x, y, width, height.
    void createPopup(const char* name, const char* parent, int x, int y, int width, int height, int hidden,
                     bool kind6, const char* image, int extra);
    void createViewport(const char* name, const char* parent, int x, int y, int width, int height,
                        const char* image);
    // Flags: 1 hidden, 2 popup of kind 6 (else 8), 4 extra 1.
    void createPopupEx(const char* name, const char* parent, int x, int y, int width, int height, int flags,
                       const char* image);
    void createViewportEx(const char* name, const char* parent, int x, int y, int width, int height, int flags,
                          const char* image);
    void createViewport24Ex(const char* name, const char* parent, int x, int y, int width, int height, int flags,
                            const char* image);
    void createLayerViewportEx(const char* name, const char* parent, int x, int y, int width, int height, int flags,
                               const char* image);

    // ---- Releasing ----

    // Stops every sound, the MIDI song and the CD, destroys the popups, the
    // layer viewports and the viewports of the manager, deletes every
    // scenario object and empties the next names.
    void releaseAll();

    // ---- Small helpers ----

    static int getScreenWidth();
    static int getScreenHeight();
    // The part of the source after its first n characters (multibyte);
    // nothing for n of 0 or less or an empty source.
    static void copyTail(FCString& destination, const char* source, int n);

    // ---- State ----

    FCUlvex* getOwner() const { return owner_; }
    const FCSignature& getSignature() const { return signature_; }
    FCWaveDevice& getWaveDevice() { return wave_; }
    FCMidi& getMidi() { return midi_; }
    FCCd& getCd() { return cd_; }
    FCRandom& getRandom() { return random_; }
    FCCriticalSection& getObjectLock() { return objectLock_; }
    FCXList<ScenarioObject>& getObjects() { return objects_; }
    UxAdvSystem* getSystemObject(int index) const;
    void setSystemObject(int index, UxAdvSystem* system);
    FCXList<FCDll>& getModules() { return modules_; }
    int getEudcFlag() const { return eudcFlag_; }
    const FCString& getUserEudcFont() const { return userEudcPath_; }
    const FCString& getGameEudcFont() const { return gameEudcPath_; }
    FCString& currentScene() { return currentScene_; }
    // A scenario script the system objects tried to load and whether it
    // loaded. The first script of the run that did not load, when none had
    // loaded before it, is the run's start failure: the game cannot start.
    void noteScriptLoad(const char* path, bool loaded);
    // That script; empty when the run's start did not fail so.
    const FCString& getStartScriptFailure() const { return startScriptFailure_; }
    FCString& currentModule() { return currentModule_; }
    FCString& nextScene() { return nextScene_; }
    FCString& nextModule() { return nextModule_; }
    FCDll* getEngineModule() const { return engineModule_; }
    void setEngineModule(FCDll* module) { engineModule_ = module; }
    const FCString& getUserFolder() const { return userFolder_; }
    // The file name and volume last loaded on the channel by
    // playEngineSound; false when there is none.
    bool getSoundFile(int channel, FCIdString& entry);
    // The restore flag: set by the system object's executor while it
    // brings back a saved position, cleared when the load replay ends.
    void setRestoring(bool on) { restoring_ = on; }
    bool isRestoring() const { return restoring_; }

private:
    // Reads the system registers from the system data file when it exists.
    void readSystemData();
    // The next module name for a module name a save slot stored.
    FCString restoredModuleName(const FCString& stored, const char* prefix);
    // Destroys the manager's windows of the kind, one by one.
    void destroyWindowsOfKind(int kind);
    // The object's or, failing that, the window's kind; 0 for neither.
    int kindOf(const char* name);
    // Registers the object (owned) under the object lock.
    ScenarioObject* registerObject(ScenarioObject* object);
    FCSignature* createObject(const char* name, int code, std::intptr_t data, std::intptr_t rect, std::intptr_t a,
                              int b, int c, std::intptr_t obj1, std::intptr_t obj2);
    FCSignature* createClickMap(const char* name, std::intptr_t data, std::intptr_t rect, std::intptr_t fill,
                                int userValue, int hover, std::intptr_t width, std::intptr_t height);
    FCSignature* createCheckedClickMap(const char* name, const char* source, int fill, std::intptr_t callback,
                                       int userValue, int hover, int width, int height);
    void linkWindowTo(FCVWin* window, const char* name1, const char* name2, int a, int b, int c);
    // Stops every animation area.
    void stopAnimationAreas();
    // Sends a window request of the kind and returns its window.
    FCVWin* requestWindow(const char* name, int kind, const char* parentName, int visible, const FCRect& rect,
                          const char* image, int extra, int dragFlag);
    // The engine manager's quit event; null without an owner.
    pf::HANDLE quitHandle() const;
    void throwOnQuit() const;
    // Sets a channel's volume, scaled for the widget kind.
    void setEngineVolume(int channel, int volume, int kind);
    // The EUDC font as the registry names it goes to the renderer.
    static void enableEudc(bool enable);

    FCUlvex* owner_;
    FCSignature signature_;
    FCReg reg_;
    FCStrReg strReg_;
    FCWaveDevice wave_;
    FCMidi midi_;
    FCCd cd_;
    FCString userEudcPath_;
    FCString gameEudcPath_;
    bool scriptLoaded_ = false;
    FCString startScriptFailure_;
    FCRandom random_;
    FCCriticalSection objectLock_;
    FCXList<ScenarioObject> objects_;
    FCReg sysReg_;
    UxAdvSystem* systemObjects_[kSystemObjects] = {};
    FCXList<FCDll> modules_;
    int eudcFlag_ = 0;
    FCString currentScene_;
    FCString currentModule_;
    FCString nextScene_;
    FCString nextModule_;
    FCDll* engineModule_ = nullptr;
    FCString userFolder_;
    ScenarioSoundState sound_;
    bool restoring_ = false;
};

// The scenario object of the running game, as the engine module's start
// stored it; null until then. The scenario-side wrappers find their windows
// through it.
extern FCScenario* currentScenario;
void setCurrentScenario(FCScenario* scenario);
