// The frame of a run: the system libraries' record, the start of the
// scenario with the system-register layout and the managers of the run, its
// end, the message area's clears, the previous talker and the jump
// history's cut.
#include <new>

#include "adv/state/PelorinResManager.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/MessageBox.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The layer table's 24 fields in their order.
constexpr int kRunLayerTable[] = {1, 4, 20, 24, 68, 92, 12, 104, 20, 131, 144, 9,
                                  203, 36, 2, 50, 2, 64, 2, 78, 2, 204, 205, 206};
// The scene store's first registers: pictures, characters, sounds.
constexpr int kRunSceneStorePicture = 10;
constexpr int kRunSceneStoreCharacter = 100;
constexpr int kRunSceneStoreSound = 61;
// The character registers' first pair (43 + 2k, 44 + 2k) and what the
// local registers start after them: c * 2 + 43.
constexpr int kRunCharacterRegisters = 43;
// The character manager's enter slots, base layer, blocks and gap, and the
// block-id mode and blocks prepared.
constexpr int kRunEnterSlots = 6;
constexpr int kRunCharacterBaseLayer = 24;
constexpr int kRunCharacterBlocks = 5;
constexpr int kRunCharacterGap = 2;
// The hit-wait mark's layer.
constexpr int kRunHitMarkLayer = 143;
// The fewest registers a resource manager of a real game uses.
constexpr int kRunLeastResourceRegisters = 100;
// The effect scheduler's tick interval.
constexpr int kRunSchedulerInterval = 50;
// The effect volume's kind.
constexpr int kRunEffectKind = 80;
constexpr char kRunErrorCaption[] = "Vantrel - ERROR";
constexpr char kRunThumbnailLayout[] = "res\\c\\save.layout.zpw";
constexpr char kRunSnapshotKey[] = "snapshot";
constexpr char kRunMainView[] = "view.main";

// "ローカルレジスタの個数や、リソースチェックフラグの個数が多すぎて、システムレジスタの最大数を上回りました。\nシステムレジスタの個数を増やすか、ローカルレジスタやリソースチェックフラグの個数を減らして下さい。\n現在のシステムレジスタ数："
constexpr char kRunTooFewSregs1[] =
    "\x83\x8D\x81[\x83J\x83\x8B\x83\x8C\x83W\x83X\x83^\x82\xCC\x8C\xC2\x90\x94\x82\xE2\x81" "A\x83\x8A\x83\x5C\x81[\x83X\x83`\x83" "F\x83" "b\x83N\x83t\x83\x89\x83O\x82\xCC\x8C\xC2\x90\x94\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xC4\x81" "A\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x82\xCC\x8D\xC5\x91\xE5\x90\x94\x82\xF0\x8F\xE3\x89\xF1\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B\n\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x82\xCC\x8C\xC2\x90\x94\x82\xF0\x91\x9D\x82\xE2\x82\xB7\x82\xA9\x81" "A\x83\x8D\x81[\x83J\x83\x8B\x83\x8C\x83W\x83X\x83^\x82\xE2\x83\x8A\x83\x5C\x81[\x83X\x83`\x83" "F\x83" "b\x83N\x83t\x83\x89\x83O\x82\xCC\x8C\xC2\x90\x94\x82\xF0\x8C\xB8\x82\xE7\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B\n\x8C\xBB\x8D\xDD\x82\xCC\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x90\x94\x81" "F";
// "\n必要なシステムレジスタ数："
constexpr char kRunTooFewSregs2[] =
    "\n\x95K\x97v\x82\xC8\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x90\x94\x81" "F";
// "\n推奨するシステムレジスタ数："
constexpr char kRunTooFewSregs3[] =
    "\n\x90\x84\x8F\xA7\x82\xB7\x82\xE9\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x90\x94\x81" "F";
// "\n\nなお、このゲームの以降の動作は未定義です。すぐ終了して、システムレジスタの個数を変更後、*.system.datを削除してから再起動して下さい。"
constexpr char kRunTooFewSregs4[] =
    "\n\n\x82\xC8\x82\xA8\x81" "A\x82\xB1\x82\xCC\x83Q\x81[\x83\x80\x82\xCC\x88\xC8\x8D~\x82\xCC\x93\xAE\x8D\xEC\x82\xCD\x96\xA2\x92\xE8\x8B`\x82\xC5\x82\xB7\x81" "B\x82\xB7\x82\xAE\x8FI\x97\xB9\x82\xB5\x82\xC4\x81" "A\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x82\xCC\x8C\xC2\x90\x94\x82\xF0\x95\xCF\x8DX\x8C\xE3\x81" "A*.system.dat\x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xC4\x82\xA9\x82\xE7\x8D\xC4\x8BN\x93\xAE\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "リソースマネージャの利用しているシステムレジスタの数が、"
constexpr char kRunFewResRegs1[] =
    "\x83\x8A\x83\x5C\x81[\x83X\x83}\x83l\x81[\x83W\x83\x83\x82\xCC\x97\x98\x97p\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83V\x83X\x83" "e\x83\x80\x83\x8C\x83W\x83X\x83^\x82\xCC\x90\x94\x82\xAA\x81" "A";
// "個しかありません。\n通常の利用としては少なすぎます。関係パラメータを調査して下さい。"
constexpr char kRunFewResRegs2[] =
    "\x8C\xC2\x82\xB5\x82\xA9\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\n\x92\xCA\x8F\xED\x82\xCC\x97\x98\x97p\x82\xC6\x82\xB5\x82\xC4\x82\xCD\x8F\xAD\x82\xC8\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B\x8A\xD6\x8CW\x83p\x83\x89\x83\x81\x81[\x83^\x82\xF0\x92\xB2\x8D\xB8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";

}  // namespace

void PelorinSystem::initSystemDlls() {
    // The record alone: the engine needs none of those libraries.
    services_.systemDlls.reset(new (std::nothrow) SystemDlls);
}

void PelorinSystem::exitSystemDlls() { services_.systemDlls.reset(); }

void PelorinSystem::initScenario(pf::ULONG flags, int historyCount, int saveBufferSize) {
    const int characters = getPelorinParam().characters;
    for (int n = 1; n <= LayerManager::kFields; ++n) layerManager().setField(n, kRunLayerTable[n - 1]);
    soundChannels().useStandard();
    setSceneStoreRegisters(kRunSceneStorePicture, kRunSceneStoreCharacter, kRunSceneStoreSound);
    sreg(kRegLocalBase, characters * 2 + kRunCharacterRegisters);
    sreg(kRegReadMarkBase, sreg(kRegLocalBase) + getPelorinParam().localRegisters);
    const bool firstStart = sreg(kRegStartCount) == 0;
    if (firstStart) writeFirstStartRegisters(characters);
    sreg(kRegSoundMode, (flags & 0x1) == 0 ? sreg(kRegSoundMode) | 0x1 : sreg(kRegSoundMode) & ~0x1);
    FCString userFolder;
    getFolder(kFolderUserData, userFolder, 0, 0);
    saveDataControl().create(userFolder.getText(), getPelorinParam().userSaves, getPelorinParam().autoSaves, getPelorinParam().quickSaves);
    setThumbnailWork(kRunThumbnailLayout);
    // The memory report's query of the process's counters.
    setProcessMemoryQuery(&pf::GetProcessMemoryInfo);
    UxAdvSystem::initScenario(flags, historyCount, 0);
    if (!firstStart) {
        FCString snapshot;
        // The player's snapshot settings of an earlier run; prepared here,
        // the game's own default from the start-up entry no longer applies.
        loadUserSettings(snapshot, kRunSnapshotKey, "", false, 0);
        if (!snapshot.isEmpty()) ssPrepare(snapshot);
    }
    setAlwaysClipHQ(checkLocalFlag(3));
    saveDataControl().setTitleProc(&PelorinSystem::createSaveTitleCallback);
    asyncSubsystem().create(kRunMainView, this);
    if (PelorinCharacterManager* manager = PelorinCharacterManager::of(this)) {
        manager->create(view(), &asyncSubsystem(), characters, kRunEnterSlots, kRunCharacterBaseLayer,
                        kRunCharacterBlocks, kRunCharacterGap);
        manager->setBlockIdMode(1);
        manager->prepareBlockId(kRunCharacterBlocks);
    }
    resourceManager().create(getPelorinParam().messages, getPelorinParam().cgs, getPelorinParam().scenes, getPelorinParam().sounds);
    // The start count is written with the system data before the marks
    // exist: a start that ended in between left no marks, and this one
    // stores its new ones as a first start does.
    bool marksStored = false;
    if (!firstStart) {
        int index = sreg(kRegReadMarkBase);
        marksStored = resourceManager().load(*this, index);
    }
    createPrintManager(historyCount, saveBufferSize);
    checkSystemRegisterCount();
    if (!marksStored) {
        saveReadMarks();
        flushSysreg();
    }
    muteEffect(isMuteEffect(kRunEffectKind), kRunEffectKind);
    const int volume = static_cast<int>(static_cast<unsigned>(sreg(37)) >> 16);
    set_effect_volume(volume, volume, kRunEffectKind);
    initSocialClient();
    asyncSubsystem().start(kRunSchedulerInterval);
    initSyncVoiceDirection();
}

void PelorinSystem::writeFirstStartRegisters(int characters) {
    sreg(kRegSoundMode, sreg(kRegSoundMode) & ~0x80000);
    sreg(34, 0x800080);
    for (int k = 0; k < characters; ++k) {
        sreg(kRunCharacterRegisters + 2 * k, 0);
        sreg(kRunCharacterRegisters + 2 * k + 1, 128);
    }
    for (int n = 0; n < 3; ++n) loc_sreg(n, 1);
    setLocalFlag(0, false, true);
    setLocalFlag(1, true, true);
    setLocalFlag(2, true, true);
    ctrlSkipOnMode(2);
    ctrlSkipOffMode(2);
}

void PelorinSystem::createPrintManager(int historyCount, int saveBufferSize) {
    PelorinPrintManager* manager = PelorinPrintManager::of(*this);
    if (manager == nullptr) return;
    // The game's own fonts come with the font settings; until then the
    // default properties.
    const FontProperty nameFont;
    const FontProperty textFont;
    PelorinPrintManager::RPM_CREATE_ params;
    params.owner = this;
    params.historyCount = historyCount;
    params.saveBlockSize = saveBufferSize;
    params.messageFont = &nameFont;
    params.markId = kRunHitMarkLayer;
    params.markFile = getPelorinParam().hitImage.getText();
    params.markCount = getPelorinParam().hitFrames;
    params.markPattern = getPelorinParam().hitFrameText.getText();
    params.hitwaitCallback = &PelorinSystem::hitwaitCallback;
    manager->create(params);
    if ((getPelorinParam().flags & PelorinParam::kFlagHitPosition) != 0) manager->setFixedEnterPosition(getPelorinParam().hitX, getPelorinParam().hitY);
    FCString mark;
    manager->saveMark(mark);
    treg(kTregHitMark, mark.getText());
    manager->createName(textFont);
}

void PelorinSystem::checkSystemRegisterCount() {
    const int count = resourceManager().getSregNumber();
    const int needed = sreg(kRegReadMarkBase) + count;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    const pf::HWND owner = viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
    if (getPelorinParam().systemRegisters < needed) {
        FCString text(kRunTooFewSregs1);
        text.appendLong(getPelorinParam().systemRegisters);
        text.append(kRunTooFewSregs2);
        text.appendLong(needed);
        text.append(kRunTooFewSregs3);
        text.appendLong(recommendedSystemRegisters(needed));
        text.append(kRunTooFewSregs4);
        pf::MessageBoxA(owner, text.getText(), kRunErrorCaption, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
        throw ExitException();
    }
    if (count < kRunLeastResourceRegisters) {
        FCString text(kRunFewResRegs1);
        text.appendLong(count);
        text.append(kRunFewResRegs2);
        pf::MessageBoxA(owner, text.getText(), kRunErrorCaption, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
        throw ExitException();
    }
}

void PelorinSystem::exitScenario() {
    if (services_.localCtrl != nullptr) services_.localCtrl->destroy();
    stop_sound();
    svdEnd();
    asyncSubsystem().stop();
    // The panels a panel page keeps leave their layer while it exists.
    panelSet().ownPanels().clear();
    releaseMainView();
    setProcessMemoryQuery(nullptr);
}

void PelorinSystem::clear(pf::ULONG flags, pf::ULONG b) {
    UxAdvSystem::clear(flags, b);
    if ((flags & 0x1) != 0) clearPrevTalker();
}

void PelorinSystem::clearEx(pf::ULONG flags, pf::ULONG b) { clear(flags, b); }

void PelorinSystem::setPrevTalker(int talker, pf::ULONG flags) {
    message_.prevTalker = talker;
    message_.prevTalkerFlags = flags;
    if (talker > 3) {
        if (PelorinCharacterManager* manager = PelorinCharacterManager::of(this)) manager->setPrevTalker(talker);
    }
}

void PelorinSystem::correctJumpHistory(const FCString& name, int key) {
    for (int i = 0; isValidJumpHistroyIndex(i); ++i) {
        const HistoryData* data = historyIndex2HistoryData(i);
        if (data != nullptr && data->scenario == name && data->block == key) {
            cutJumpHistory(i);
            return;
        }
    }
}
