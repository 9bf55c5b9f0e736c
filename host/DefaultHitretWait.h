// defaultHitretWait: the default click wait of every FCHitret (HostStartup
// installs it). Over a live window, with the engine manager of the record
// or of the run, it shows the looping clip 925 of the program in an
// animation control named "_def_hitret_anime" on the 24 x 24 square at the
// bottom-right corner of the hit rectangle, waits for a decide or cancel
// input, a wheel step, the end of the time (tenths of a second, -1 none) or
// a quit, removes the control and answers the wait's result. Without a
// window or a manager it shows the box "ヒットレット待ち" and answers 0.
#pragma once

class FCHitretDataContainer;

int defaultHitretWait(FCHitretDataContainer& data);
