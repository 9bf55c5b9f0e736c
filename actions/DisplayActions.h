// DisplayActions: the actions on the game screen and its window: the
// frame window's settings (123), the screen recording (196, 197), the
// screen aspect asked of the frame window (258), the valid area of the
// game screen (257), holding back and releasing the main viewport's drawing
// (271), a link opened in the browser (261), the movies' render control
// (277) and the game's own mouse cursor (334, 337).
#pragma once

#include "system/SystemServices.h"

class DisplayActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // How often 123 asks whether the settings window is still open, and
    // how many times at most (ten minutes), so that a frame window that
    // never answers otherwise does not hold the scenario for ever.
    static constexpr unsigned kSettingsPollInterval = 200;
    static constexpr int kSettingsPollLimit = 3000;

    // 123: nothing in full screen; else the frame window's settings (its
    // request with p0 bit 0, then its menu command); with p0 bit 7 the
    // action waits until the frame says the settings are closed, the
    // bound passes or the game quits.
    static int action123(PelorinSystem& system, PelorinActionParams* params);
    // 196: the recording set up in its dialog and started; with p0 1 and
    // auto mode off, auto mode on and skip off, answering a branch when
    // flags bit 0 permits it. Nothing while a recording runs.
    static int action196(PelorinSystem& system, PelorinActionParams* params);
    // 197: the recording stopped (with p0 1, auto mode off first);
    // nothing without a recording.
    static int action197(PelorinSystem& system, PelorinActionParams* params);
    // 257: p0 0, the valid area (0, 0)-(p1, p2) normalised; 1, its height
    // from the aspect p1 : p2; 2, "x,y,width,height" of s0 when width and
    // height are above 0.
    static int action257(PelorinSystem& system, PelorinActionParams* params);
    // 258: the frame window's screen aspect request with p0.
    static int action258(PelorinSystem& system, PelorinActionParams* params);
    // 261: s0 shown and, when the player agrees, opened in the browser;
    // p0 0 names the main view as the strip's window.
    static int action261(PelorinSystem& system, PelorinActionParams* params);
    // 271 on the main viewport: p0 -1 locks when not locked, else releases
    // once; -2 releases every lock held; 0 releases one (none when none is
    // held); 1 locks once. Releases show what changed with effect 1.
    static int action271(PelorinSystem& system, PelorinActionParams* params);
    // 277: movie p0 (0 to 7) paused (p1 0) or resumed (p1 1) through a
    // render-control record; any other p1 does nothing.
    static int action277(PelorinSystem& system, PelorinActionParams* params);
    // 334: s0 ("*": none) names the cursor file, used at once while the
    // game's own cursor is on (system flag 3).
    static int action334(PelorinSystem& system, PelorinActionParams* params);
    // 337: p0 0, the system's cursor and flag 3 cleared; else the named
    // cursor file (the system's without one) and flag 3 set.
    static int action337(PelorinSystem& system, PelorinActionParams* params);
};
