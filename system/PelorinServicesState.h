// PelorinServicesState: the services the system object keeps for a run:
// the relative character positions and the loop start times (the small
// services), the system libraries' record and the control panel (the run's
// frame), the extension manager, the information dialogs, the environment
// sound definitions and the system sound-effect table, the script's
// dialogs and the process list. Each is kept by the sources of its own
// section of PelorinSystem.h; the context gives the game folder the
// position file is read under.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystemContext.h"
#include "system/SystemServices.h"

class PelorinServicesState {
public:
    explicit PelorinServicesState(const PelorinSystemContext& context) : context(context) {}
    PelorinServicesState(const PelorinServicesState&) = delete;
    PelorinServicesState& operator=(const PelorinServicesState&) = delete;

    // Key (a << 16) | b to the value c.
    using CRChPosTable = std::map<std::uint32_t, int>;
    // The system libraries' record: the engine loads none of them, so it
    // holds only its flags.
    struct SystemDlls {
        std::uint32_t flags = 0x7;
    };
    // An environment sound of up to four layered sounds: each layer the
    // sound id (-1 unused), the play mode (mode 4 times itself by the
    // fade and stops without one), that fade, the default volumes.
    struct ENV_DATA_ {
        struct Layer {
            int sound = -1;
            int mode = 0;
            int fade = 0;
            int left = 0;
            int right = 0;
        };
        static constexpr int kLayers = 4;
        static constexpr int kTimedMode = 4;
        int key = -1;
        Layer layers[kLayers];
    };
    // The programs the process list records at most.
    static constexpr int kProcessSlots = 3;

    const PelorinSystemContext& context;
    std::map<int, pf::DWORD> loopStartTimes;
    std::unique_ptr<CRChPosTable> crchPos;
    std::unique_ptr<SystemDlls> systemDlls;
    std::unique_ptr<SystemServices::LocalCtrl> localCtrl;
    std::unique_ptr<SystemServices::Extensions> extensions;
    std::unique_ptr<SystemServices::InfoDialogState> infoDialogState;
    std::vector<std::unique_ptr<ENV_DATA_>> envs;
    std::unique_ptr<SystemServices::SystemSETable> systemSE;
    // The script dialogs, each id once, in the order defined.
    std::vector<std::unique_ptr<PelorinDialogParam>> dialogs;
    // The folder whose programs the process list records (empty: none),
    // and what it recorded.
    FCString processFolder;
    int processCount = 0;
    FCString processPaths[kProcessSlots];
};
