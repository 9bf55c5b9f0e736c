// AsyncSubsystemContext: what the parts of the effect scheduler share. The
// scheduler makes it once and hands it to each part it owns. A part reaches
// the view, the viewport lock, the system, the slot table and the waits
// through the scheduler's public members, since create() may bind another
// view at any time.
#pragma once

class UxAsyncSubsystem;

struct AsyncSubsystemContext {
    UxAsyncSubsystem& scheduler;
};
