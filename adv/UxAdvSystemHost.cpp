// UxAdvSystem's members that its part AdvSystemHost answers: the host
// window's requests, downloads, server calls, progress bars, folders, the
// register view and the start-up.
#include "adv/UxAdvSystem.h"

// Members here pass their arguments unchanged to host_ and hand back its answer, so a change of
// behaviour belongs in AdvSystemHost rather than here. Two of them, splitString and callServerApi,
// call the class instead of host_ and so use no state of this object. Movies and looping effects
// build their paths on the folder and file-name calls.
bool UxAdvSystem::isFullScreen() const { return host_.isFullScreen(); }
void UxAdvSystem::fullScreenViewRequest() { host_.fullScreenViewRequest(); }
void UxAdvSystem::windowViewRequest() { host_.windowViewRequest(); }
void UxAdvSystem::gameClearNotify() { host_.gameClearNotify(); }
int UxAdvSystem::splitString(std::set<int>& out, const char* text, const char* separators,
                             const char* rangeCharacters) {
    return AdvSystemHost::splitString(out, text, separators, rangeCharacters);
}
int UxAdvSystem::waitResload(int slot, bool flush, int kind) { return host_.waitResload(slot, flush, kind); }
void UxAdvSystem::appendClientId(FCString& out, const char* prefix) const { host_.appendClientId(out, prefix); }
void UxAdvSystem::setRegisterClient(bool on) { host_.setRegisterClient(on); }
void UxAdvSystem::setServerAddress(int slot, const char* address) { host_.setServerAddress(slot, address); }
// The reference is passed on without a copy, so it is good only as long as the string it names; a
// caller that needs the text for longer should copy it.
const FCString& UxAdvSystem::getServerAddress(int slot) const { return host_.getServerAddress(slot); }
bool UxAdvSystem::callServerApi(FCString& out, const char* address, const std::vector<AdvServices::FormField>& body) {
    return AdvSystemHost::callServerApi(out, address, body);
}
int UxAdvSystem::registerClient(const char* address) { return host_.registerClient(address); }
// The language does not enforce the first bound of items: the parameter is a pointer to rows of
// two, so the caller itself must supply kStatisticsItems rows.
bool UxAdvSystem::getSelectStatistics(int question, pf::ULONG items[kStatisticsItems][2]) {
    return host_.getSelectStatistics(question, items);
}
bool UxAdvSystem::setSelectStatistics(int question, int answer) { return host_.setSelectStatistics(question, answer); }
int UxAdvSystem::initProgress(int billboard, int x, int y, const char* background, int barX, int barY,
                              const char* bar) {
    return host_.initProgress(billboard, x, y, background, barX, barY, bar);
}
void UxAdvSystem::execProgress(int slot, int position, int total) { host_.execProgress(slot, position, total); }
void UxAdvSystem::exitProgress(int slot) { host_.exitProgress(slot); }
// Callers such as createSoundFilename append digits straight after this text, so a folder must
// come back ready for a name to follow. openVoiceArchive also allows for an empty text.
void UxAdvSystem::getFolder(int kind, FCString& out, int a, int b) const { host_.getFolder(kind, out, a, b); }
// The name carries no extension: createMovieFilename adds the dot and the extension itself.
void UxAdvSystem::createCgResFilename(FCString& out, int n) const { host_.createCgResFilename(out, n); }
void UxAdvSystem::createCgFilename(FCString& out, int n) const { host_.createCgFilename(out, n); }
void UxAdvSystem::createDltFilename(FCString& out, int n) const { host_.createDltFilename(out, n); }
void UxAdvSystem::createDltProxyFilename(FCString& out, int n) const { host_.createDltProxyFilename(out, n); }
void UxAdvSystem::createMaskFilename(FCString& out, int n) const { host_.createMaskFilename(out, n); }
bool UxAdvSystem::isExistCgFile(int n) const { return host_.isExistCgFile(n); }
void UxAdvSystem::prepareGaiji(const char* fontFile) { host_.prepareGaiji(fontFile); }
void UxAdvSystem::debugRegView(int start, int layer) { host_.debugRegView(start, layer); }
void UxAdvSystem::initScenario(pf::ULONG flags, int a, int b) { host_.initScenario(flags, a, b); }
