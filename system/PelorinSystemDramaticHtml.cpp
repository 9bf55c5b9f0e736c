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
    snapshots_.rdh.reset();
    snapshots_.rdhPause = true;
    snapshots_.rdhSnapWidth = kRdhSnapWidth;
}

void PelorinSystem::exitRDH() { snapshots_.rdh.reset(); }

bool PelorinSystem::rdhCreate(const char* folder, bool pause) {
    exitRDH();
    snapshots_.rdhPause = pause;
    // Only a folder of the user data, and only one that could be made:
    // otherwise there is no transcript.
    FCString path;
    if (!userDataFile(folder, path)) return false;
    std::unique_ptr<SystemServices::DramaticHtml> writer = SystemServices::makeDramaticHtml();
    if (writer == nullptr || !writer->create(path.getText())) return false;
    writer->writeCss();
    snapshots_.rdh = std::move(writer);
    return true;
}

void PelorinSystem::rdhSetScene(const char* scene) {
    if (rdhActive()) snapshots_.rdh->enterHtml(scene);
}

void PelorinSystem::rdhExitScene(bool write) {
    if (!rdhActive()) return;
    snapshots_.rdh->leaveHtml();
    if (write) snapshots_.rdh->writeHtml();
}

void PelorinSystem::rdhCmdMessage(int voiceId, const char* name, const char* message) {
    if (rdhActive()) snapshots_.rdh->htmlCmdMessage(voiceId, name, message);
}

void PelorinSystem::rdhCmdChange(const char* scenario, const char* /*second*/) {
    if (rdhActive()) snapshots_.rdh->htmlCmdChange(scenario);
}

void PelorinSystem::rdhCmdSnap(const CMD_DATA& record) {
    if (rdhActive() && isRdhSnapCommand(record.commandId())) rdhSnap();
}

void PelorinSystem::rdhSnap() {
    FCString folder;
    FCString name;
    if (!snapshots_.rdh->getImageFilename(folder, nullptr, 2) || !snapshots_.rdh->getImageFilename(name, nullptr, 1))
        return;
    snapshot(folder.getText(), name.getText(), kRdhSnapLayer, kRdhSnapFlags, snapshots_.rdhSnapWidth, 0, 0, "",
             nullptr);
    snapshots_.rdh->htmlCgBlock();
}
