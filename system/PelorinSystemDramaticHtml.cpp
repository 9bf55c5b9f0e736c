// The dramatic HTML recording: while a recorder exists and is not paused,
// the executor, the message command and the scenario change feed it the
// scenes, messages and scene changes of the run, and a snapshot of the
// screen after each record that changes the picture.
#include <memory>

#include "foundation/FCString.h"
#include "system/CMD_DATA.h"
#include "system/PelorinSystem.h"

namespace {

// The commands after which a page takes a snapshot.
constexpr int kRdhSnapCommands[] = {32, 33, 37, 38, 74, 76, 242, 243};

}  // namespace

bool PelorinSystem::isRdhSnapCommand(int id) {
    for (int code : kRdhSnapCommands)
        if (code == id) return true;
    return false;
}

void PelorinSystem::initRDH() {
    rdh_.reset();
    rdhPause_ = true;
    rdhSnapWidth_ = kRdhSnapWidth;
}

void PelorinSystem::exitRDH() { rdh_.reset(); }

bool PelorinSystem::rdhCreate(const char* folder, bool pause) {
    exitRDH();
    rdhPause_ = pause;
    // Only a folder of the user data, and only one that could be made:
    // otherwise there is no transcript.
    FCString path;
    if (!userDataFile(folder, path)) return false;
    std::unique_ptr<SystemServices::DramaticHtml> writer = SystemServices::makeDramaticHtml();
    if (writer == nullptr || !writer->create(path.getText())) return false;
    writer->writeCss();
    rdh_ = std::move(writer);
    return true;
}

void PelorinSystem::rdhSetScene(const char* scene) {
    if (rdhActive()) rdh_->enterHtml(scene);
}

void PelorinSystem::rdhExitScene(bool write) {
    if (!rdhActive()) return;
    rdh_->leaveHtml();
    if (write) rdh_->writeHtml();
}

void PelorinSystem::rdhCmdMessage(int voiceId, const char* name, const char* message) {
    if (rdhActive()) rdh_->htmlCmdMessage(voiceId, name, message);
}

void PelorinSystem::rdhCmdChange(const char* scenario, const char* /*second*/) {
    if (rdhActive()) rdh_->htmlCmdChange(scenario);
}

void PelorinSystem::rdhCmdSnap(const CMD_DATA& record) {
    if (rdhActive() && isRdhSnapCommand(record.commandId())) rdhSnap();
}

void PelorinSystem::rdhSnap() {
    FCString folder;
    FCString name;
    if (!rdh_->getImageFilename(folder, nullptr, 2) || !rdh_->getImageFilename(name, nullptr, 1)) return;
    snapshot(folder.getText(), name.getText(), kRdhSnapLayer, kRdhSnapFlags, rdhSnapWidth_, 0, 0, "", nullptr);
    rdh_->htmlCgBlock();
}
