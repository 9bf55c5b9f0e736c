// BacklogJumpState: what the backlogs with jump back keep in the system
// object: the full-screen pictures of the rows off and on and the voice
// mark (loaded at the first opening and kept), the voice mark's layer, the
// print area of the open screen, the rows and their rectangles, the last
// history index shown and the open view.
#pragma once

#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "system/SystemServices.h"

class FCVSurface24;
class PelorinSelectView;
class PelorinSystem;
class scobjPrintArea;

class BacklogJumpState : public SystemServices::JumpBacklogState {
public:
    BacklogJumpState();
    ~BacklogJumpState() override;
    BacklogJumpState(const BacklogJumpState&) = delete;
    BacklogJumpState& operator=(const BacklogJumpState&) = delete;

    static std::unique_ptr<SystemServices::JumpBacklogState> make();
    // The system object's state; null without one.
    static BacklogJumpState* of(PelorinSystem& system);
    static const BacklogJumpState* of(const PelorinSystem& system);

    void release() override;
    // The print area released and forgotten.
    void releaseArea();

    std::unique_ptr<FCVSurface24> off;
    std::unique_ptr<FCVSurface24> on;
    std::unique_ptr<FCVSurface24> voiceMark;
    int voiceMarkLayer = 0;
    std::unique_ptr<scobjPrintArea> area;
    int rowCount = 0;
    int lastIndex = 0;
    PelorinSelectView* view = nullptr;
    // Each row's rectangle on the screen.
    std::vector<FCRect> rows;
};
