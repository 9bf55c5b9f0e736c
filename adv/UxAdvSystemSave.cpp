// UxAdvSystem's members that its part AdvSystemSave answers: saves and
// loads, auto saves, snapshots and thumbnails, the scene store, the scene
// change, the jump history and the user settings.
#include "adv/UxAdvSystem.h"
#include "adv/save/AdvSystemSave.h"

bool UxAdvSystem::autoSave(AutoSaveParams& params) { return save_->autoSave(params); }
bool UxAdvSystem::autoSave(const char* memo, int layer) { return save_->autoSave(memo, layer); }
bool UxAdvSystem::systemSave(int slot, const char* memo) { return save_->systemSave(slot, memo); }
bool UxAdvSystem::removeSystemSave(int slot) { return save_->removeSystemSave(slot); }
bool UxAdvSystem::isExistUserSaveData() { return save_->isExistUserSaveData(); }
bool UxAdvSystem::isExistAutoSaveData() { return save_->isExistAutoSaveData(); }
bool UxAdvSystem::isExistQuickSaveData() { return save_->isExistQuickSaveData(); }
bool UxAdvSystem::isExistSaveData(pf::DWORD flags) { return save_->isExistSaveData(flags); }
void UxAdvSystem::setThumbnailWork(const char* layoutFile) { save_->setThumbnailWork(layoutFile); }
void UxAdvSystem::createThumbnailFilename(FCString& out, int kind, int slot, bool withFolder) const {
    save_->createThumbnailFilename(out, kind, slot, withFolder);
}
bool UxAdvSystem::createSaveThumbnail(int kind, int slot, int layer, pf::ULONG flags, pf::ULONG colour,
                                      const char* overlay) {
    return save_->createSaveThumbnail(kind, slot, layer, flags, colour, overlay);
}
int UxAdvSystem::loadHistoryDB(FCString& file, std::uint32_t key) { return save_->loadHistoryDB(file, key); }
void UxAdvSystem::setJumpHistoryData(int entry, LocalHolder* registers) { save_->setJumpHistoryData(entry, registers); }
const UxAdvSystem::HistoryData* UxAdvSystem::historyIndex2HistoryData(int i) const {
    return save_->historyIndex2HistoryData(i);
}
void UxAdvSystem::testJumpHistory() { save_->testJumpHistory(); }
void UxAdvSystem::setSceneStoreRegisters(int cgReg, int charReg, int soundReg) {
    save_->setSceneStoreRegisters(cgReg, charReg, soundReg);
}
void UxAdvSystem::storeScene(int cgReg, int charReg, int soundReg) { save_->storeScene(cgReg, charReg, soundReg); }
void UxAdvSystem::restoreScene(int cgReg, int charReg, int soundReg) { save_->restoreScene(cgReg, charReg, soundReg); }
void UxAdvSystem::restoreCg(int a) { save_->restoreCg(a); }
void UxAdvSystem::restoreSound(int s, pf::ULONG fade) { save_->restoreSound(s, fade); }
void UxAdvSystem::saveGraphicInfo(int cgReg, int charReg) { save_->saveGraphicInfo(cgReg, charReg); }
void UxAdvSystem::restoreCharacters(int base) { save_->restoreCharacters(base); }
void UxAdvSystem::saveReadFlag(int base, FCBit& bits, int index, bool flush) {
    save_->saveReadFlag(base, bits, index, flush);
}
void UxAdvSystem::loadReadFlag(int base, FCBit& bits) { save_->loadReadFlag(base, bits); }
void UxAdvSystem::sceneFadeOut(pf::ULONG time, pf::ULONG flags, pf::ULONG soundTime, pf::ULONG colour, int layer) {
    save_->sceneFadeOut(time, flags, soundTime, colour, layer);
}
void UxAdvSystem::sceneFadeOut(pf::ULONG time, const UxSettleEffectsFlag& settle, pf::ULONG soundTime, pf::ULONG colour,
                               int layer, pf::ULONG callerFlags) {
    return save_->sceneFadeOut(time, settle, soundTime, colour, layer, callerFlags);
}
void UxAdvSystem::enterChangeScene(pf::ULONG flags, pf::ULONG time, pf::ULONG playFlags, int sound,
                                   pf::ULONG soundArg) {
    return save_->enterChangeScene(flags, time, playFlags, sound, soundArg);
}
void UxAdvSystem::leaveChangeScene() { save_->leaveChangeScene(); }
void UxAdvSystem::createUserSettings() { save_->createUserSettings(); }
void UxAdvSystem::flushUserSettings() { save_->flushUserSettings(); }
void UxAdvSystem::saveUserSettings(const char* key, int value) { save_->saveUserSettings(key, value); }
void UxAdvSystem::saveUserSettings(const char* key, pf::ULONG value) { save_->saveUserSettings(key, value); }
void UxAdvSystem::saveUserSettings(const char* key, const char* text, pf::ULONG scrambleKey) {
    save_->saveUserSettings(key, text, scrambleKey);
}
bool UxAdvSystem::loadUserSettings(int& out, const char* key, int defaultValue, bool store) {
    return save_->loadUserSettings(out, key, defaultValue, store);
}
bool UxAdvSystem::loadUserSettings(pf::ULONG& out, const char* key, pf::ULONG defaultValue, bool store) {
    return save_->loadUserSettings(out, key, defaultValue, store);
}
bool UxAdvSystem::loadUserSettings(FCString& out, const char* key, const char* defaultValue, bool store,
                                   pf::ULONG scrambleKey) {
    return save_->loadUserSettings(out, key, defaultValue, store, scrambleKey);
}
void UxAdvSystem::removeUserSettings(const char* key) { save_->removeUserSettings(key); }
bool UxAdvSystem::saveEngine(FCFile& file, bool flushSystemData) { return save_->saveEngine(file, flushSystemData); }
bool UxAdvSystem::saveEngine(int kind, int slot, const char* memo) { return save_->saveEngine(kind, slot, memo); }
bool UxAdvSystem::checkSaveData(pf::DWORD type, const pf::DWORD (&digest)[4]) const {
    return save_->checkSaveData(type, digest);
}
bool UxAdvSystem::loadEngine(FCFile& file) { return save_->loadEngine(file); }
bool UxAdvSystem::loadEngine(int kind, int slot) { return save_->loadEngine(kind, slot); }
void UxAdvSystem::setSaveDataProtect(pf::DWORD type, const FCString& guid) { save_->setSaveDataProtect(type, guid); }
void UxAdvSystem::clearLoad() { save_->clearLoad(); }
void UxAdvSystem::execLoad() { save_->execLoad(); }
void UxAdvSystem::execLogLoad() { save_->execLogLoad(); }
void UxAdvSystem::setInvalidSave(bool on) { save_->setInvalidSave(on); }
void UxAdvSystem::setInvalidLoad(bool on) { save_->setInvalidLoad(on); }
void UxAdvSystem::setContinueStart(bool on) { save_->setContinueStart(on); }
bool UxAdvSystem::snapshot(const SnapShotParams& p) { return save_->snapshot(p); }
bool UxAdvSystem::snapshot(const char* folder, const char* name, int layer, unsigned long flags, int width, int height,
                           unsigned long fillColour, const char* text, SnapExtend* extension) {
    return save_->snapshot(folder, name, layer, flags, width, height, fillColour, text, extension);
}
PelorinSaveDataControl& UxAdvSystem::saveDataControl() { return save_->saveData_; }
pf::DWORD UxAdvSystem::getSaveDataProtectType() const { return save_->protectType_; }
bool UxAdvSystem::getLatest(pf::DWORD flags, int& kind, int& slot) const {
    return save_->saveData_.getLatest(flags, kind, slot);
}
void UxAdvSystem::setLoad() { save_->loaded_ = true; }
bool UxAdvSystem::isLoad() const { return save_->loaded_; }
bool UxAdvSystem::isLoadRequest() const { return save_->loadRequested_; }
bool UxAdvSystem::isThrowLoadException() const { return save_->loadExceptionThrown_; }
bool UxAdvSystem::isInvalidSave() const { return (save_->saveFlags_ & kSaveFlagNoSave) != 0; }
bool UxAdvSystem::isInvalidLoad() const { return (save_->saveFlags_ & kSaveFlagNoLoad) != 0; }
bool UxAdvSystem::isContinueStart() const { return (save_->saveFlags_ & kSaveFlagContinueStart) != 0; }
bool UxAdvSystem::isSaved(int kind, int slot) { return save_->saveData_.isUsed(kind, slot); }
const FCString& UxAdvSystem::getThumbnailFolder() const { return save_->thumbnailFolder_; }
const FCString& UxAdvSystem::getThumbnailTemplate() const { return save_->thumbnailTemplate_; }
int UxAdvSystem::getThumbnailWidth() const { return save_->thumbnailWidth_; }
int UxAdvSystem::getThumbnailHeight() const { return save_->thumbnailHeight_; }
bool UxAdvSystem::isJumpHistory() const { return save_->jumpHistory_.isOn(); }
void UxAdvSystem::setJumpHistory(bool on) { save_->jumpHistory_.setOn(on); }
void UxAdvSystem::clearJumpHistory() { save_->jumpHistory_.clear(); }
void UxAdvSystem::cutJumpHistory(int count) { save_->jumpHistory_.cut(count); }
void UxAdvSystem::saveJumpHistory(FCFile& file) const { save_->jumpHistory_.save(file); }
bool UxAdvSystem::loadJumpHistory(FCFile& file) { return save_->jumpHistory_.load(file); }
const HistoryData* UxAdvSystem::getJumpHistoryDataPtr(int n) const { return save_->jumpHistory_.getData(n); }
const HistoryItem* UxAdvSystem::historyIndex2HistoryItem(int i) const { return save_->jumpHistory_.getItem(i); }
bool UxAdvSystem::isValidJumpHistoryDB() const { return save_->jumpHistory_.getDatabaseSize() != 0; }
int UxAdvSystem::getJumpHistoryDBCount() const { return save_->jumpHistory_.getDatabaseSize(); }
int UxAdvSystem::getJumpHistoryCount() const { return save_->jumpHistory_.getItemCount(); }
bool UxAdvSystem::isValidJumpHistroyIndex(int i) const { return i >= 0 && i < save_->jumpHistory_.getItemCount(); }
bool UxAdvSystem::isValidJumpHistroyDBIndex(int n) const { return n >= 0 && n < save_->jumpHistory_.getDatabaseSize(); }
HistoryItem& UxAdvSystem::getJumpTarget() { return save_->jumpHistory_.getJumpTarget(); }
void UxAdvSystem::loadRequest() { save_->loadRequested_ = true; }
void UxAdvSystem::initJumpHistory() { save_->jumpHistory_.init(); }
