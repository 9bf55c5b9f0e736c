// PelorinSystemContext: what the system object's parts share. The system
// makes it once and hands it to each part that needs it: the adventure
// system base (whose main viewport exists only while a run is set up, so
// it is asked for each time), the effect scheduler and the game's folder.
// A part reaches the state another part owns through the system, never
// through this context.
#pragma once

class FCLayerViewport;
class FCString;
class UxAdvSystem;
class UxAsyncSubsystem;

struct PelorinSystemContext {
    UxAdvSystem& system;
    UxAsyncSubsystem& scheduler;
    // The game's folder, ending with a backslash (the scenario part keeps
    // it).
    const FCString& gameFolder;

    // The main viewport; null before the run's set-up and after its end.
    FCLayerViewport* mainViewport() const;
};
