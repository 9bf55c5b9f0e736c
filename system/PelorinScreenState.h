// PelorinScreenState: the state of the system object's built-in screens:
// the configuration, backlog and help definitions the script gave
// (commands/ControlDefinitionCommands.cpp); the save and load views and
// the slots of the page last listed (PelorinSystemSaveList.cpp); the
// configuration view and its items (PelorinSystemConfig*.cpp); the
// backlog's layout, file, setting and jump history and the block memos
// (PelorinSystemScreens.cpp, screens/PelorinSystemBacklog*.cpp); the CG
// gallery managers and the CG and character conversion
// (PelorinSystemCgConversion.cpp).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/state/PelorinCnvMap.h"
#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "message/PelorinLogViewParam.h"
#include "system/ConfigPageItems.h"
#include "system/SystemServices.h"

class PelorinScreenState {
public:
    // A built-in screen's definition as the script gave it: its parameter
    // text and the command's variant (-1 while none was given). The screens
    // draw from it.
    struct ScreenDefinition {
        FCString text;
        int variant = -1;
    };
    // The CG gallery managers each system object owns.
    static constexpr int kCgModeManagers = 2;

    // The memo table of the block save points by lower-case scenario name:
    // an entry added (a key already there keeps its memo), and the memo of
    // a name (null when none).
    void addBlockMessage(std::string key, const FCString& memo) { blockMessages.emplace(std::move(key), memo); }
    const FCString* findBlockMessage(const std::string& key) const {
        const auto found = blockMessages.find(key);
        return found != blockMessages.end() ? &found->second : nullptr;
    }

    ScreenDefinition configDefinition;
    ScreenDefinition logDefinition;
    ScreenDefinition helpDefinition;

    std::unique_ptr<SystemServices::SaveDataView> saveView;
    std::unique_ptr<SystemServices::SaveDataView> loadView;
    // One for each slot of the page last listed.
    std::vector<bool> saveSlotUsed;
    int delayNotifyCount = 0;

    std::unique_ptr<SystemServices::ConfigView> configView;
    std::unique_ptr<ConfigPageItems> configItems;

    // The layout the backlog keeps (-1 none yet), its file, the game's
    // [setting] BACKLOG, the built-in backlog as the script defined it and
    // the jump-back backlog's state.
    int history2Layout = -1;
    FCString history2File;
    FCIdString backlogSetting;
    PelorinLogViewParam logView;
    std::unique_ptr<SystemServices::JumpBacklogState> history2;
    std::map<std::string, FCString> blockMessages;

    std::unique_ptr<SystemServices::CgMode> cgModes[kCgModeManagers];
    // The registers whose values choose the CG and the character
    // conversion's sections (-1: that conversion off), and the two tables.
    int cgModeRegister = -1;
    int charaModeRegister = -1;
    PelorinCnvMap cnvMap;
};
