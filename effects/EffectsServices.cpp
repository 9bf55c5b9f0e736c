#include "effects/EffectsServices.h"

#include <atomic>

#include "foundation/FCString.h"

namespace {

std::atomic<EffectsServices::SystemLink*> systemLinkHook{nullptr};
std::atomic<EffectsServices::DownloadReader*> downloadReaderHook{nullptr};
std::atomic<EffectsServices::CompressorChooser> compressorChooserHook{nullptr};

// The link when one is installed and there is a system to ask about.
EffectsServices::SystemLink* linkFor(UxAdvSystem* system) {
    return system != nullptr ? systemLinkHook.load() : nullptr;
}

}  // namespace

EffectsServices::SystemLink* EffectsServices::installSystemLink(SystemLink* link) {
    return systemLinkHook.exchange(link);
}

EffectsServices::DownloadReader* EffectsServices::installDownloadReader(DownloadReader* reader) {
    return downloadReaderHook.exchange(reader);
}

EffectsServices::CompressorChooser EffectsServices::installCompressorChooser(CompressorChooser chooser) {
    return compressorChooserHook.exchange(chooser);
}

bool EffectsServices::chooseCompressor(pf::HWND owner, platform::AviCompression& choice) {
    const CompressorChooser chooser = compressorChooserHook.load();
    return chooser != nullptr && chooser(owner, choice);
}

bool EffectsServices::isValidSkipBlock(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isValidSkipBlock(*system);
}

bool EffectsServices::isFirstSkipBlock(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isFirstSkipBlock(*system);
}

bool EffectsServices::isBlockSkip(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isBlockSkip(*system);
}

void EffectsServices::setSkipBlock(UxAdvSystem* system, bool fire) {
    if (SystemLink* link = linkFor(system)) link->setSkipBlock(*system, fire);
}

void EffectsServices::setSkipBlockMode(UxAdvSystem* system, int mode) {
    if (SystemLink* link = linkFor(system)) link->setSkipBlockMode(*system, mode);
}

bool EffectsServices::isDoSkip(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isDoSkip(*system);
}

bool EffectsServices::checkSystemFlag(UxAdvSystem* system, int index) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->checkSystemFlag(*system, index);
}

bool EffectsServices::isAutoMessage(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isAutoMessage(*system);
}

bool EffectsServices::isValidLoadIndex(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isValidLoadIndex(*system);
}

bool EffectsServices::isMuteEffect(UxAdvSystem* system, int kind) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isMuteEffect(*system, kind);
}

bool EffectsServices::isAllSkip(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isAllSkip(*system);
}

void EffectsServices::playEffectDirect(UxAdvSystem* system, int id, bool async, int left, int right) {
    if (SystemLink* link = linkFor(system)) link->playEffectDirect(*system, id, async, left, right);
}

int EffectsServices::sreg(UxAdvSystem* system, int index) {
    SystemLink* link = linkFor(system);
    return link != nullptr ? link->sreg(*system, index) : 0;
}

FCVSurface24* EffectsServices::createCompositeSurface(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr ? link->createCompositeSurface(*system) : nullptr;
}

void EffectsServices::updateCompositeSurface(UxAdvSystem* system, bool changed) {
    if (SystemLink* link = linkFor(system)) link->updateCompositeSurface(*system, changed);
}

void EffectsServices::layerFilter(UxAdvSystem* system, UxFilterParams* params, FCRect* rect) {
    if (SystemLink* link = linkFor(system); link != nullptr && params != nullptr) link->layerFilter(*system, params, rect);
}

int EffectsServices::filterLayer(const UxFilterParams& params) {
    SystemLink* link = systemLinkHook.load();
    return link != nullptr ? link->filterLayer(params) : -1;
}

FCString EffectsServices::SystemLink::createDltFilename(UxAdvSystem& /*system*/, int /*id*/) { return FCString(); }

FCString EffectsServices::SystemLink::createCgResFilename(UxAdvSystem& /*system*/, int /*id*/) { return FCString(); }

FCString EffectsServices::createDltFilename(UxAdvSystem* system, int id) {
    SystemLink* link = linkFor(system);
    return link != nullptr ? link->createDltFilename(*system, id) : FCString();
}

FCString EffectsServices::createCgResFilename(UxAdvSystem* system, int id) {
    SystemLink* link = linkFor(system);
    return link != nullptr ? link->createCgResFilename(*system, id) : FCString();
}

bool EffectsServices::isEventClipper(UxAdvSystem* system, int index) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isEventClipper(*system, index);
}

void EffectsServices::resizeClipper(UxAdvSystem* system, const FCRect& rect) {
    if (SystemLink* link = linkFor(system)) link->resizeClipper(*system, rect);
}

void EffectsServices::volumeMusicEx(UxAdvSystem* system, int left, int right, int time, pf::DWORD flags) {
    if (SystemLink* link = linkFor(system)) link->volumeMusicEx(*system, left, right, time, flags);
}

bool EffectsServices::getMusicVolume(UxAdvSystem* system, int& left, int& right) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->getMusicVolume(*system, left, right);
}

UxDownloadManager* EffectsServices::downloadManager(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr ? link->downloadManager(*system) : nullptr;
}

int EffectsServices::downloadState(UxDownloadManager* manager, int item) {
    DownloadReader* reader = downloadReaderHook.load();
    return reader != nullptr && manager != nullptr ? reader->getState(*manager, item) : 0;
}

void EffectsServices::downloadProgress(UxDownloadManager* manager, int item, unsigned& received, unsigned& length) {
    received = 0;
    length = 0;
    if (DownloadReader* reader = downloadReaderHook.load(); reader != nullptr && manager != nullptr) {
        reader->getProgress(*manager, item, received, length);
    }
}

FCVSurface24* EffectsServices::workPicture(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr ? link->workPicture(*system) : nullptr;
}

bool EffectsServices::isPrepareWork24(UxAdvSystem* system) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->isPrepareWork24(*system);
}

bool EffectsServices::getClipRect(UxAdvSystem* system, FCRect& rect) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->getClipRect(*system, rect);
}

void EffectsServices::setClipRect(UxAdvSystem* system, const FCRect& rect) {
    if (SystemLink* link = linkFor(system)) link->setClipRect(*system, rect);
}

void EffectsServices::clip(UxAdvSystem* system, int x, int y, int w, int h, pf::DWORD time, int a, int b, bool c,
                           int d) {
    if (SystemLink* link = linkFor(system)) link->clip(*system, x, y, w, h, time, a, b, c, d);
}

bool EffectsServices::billboard(UxAdvSystem* system, int layer, const char* path, pf::DWORD time) {
    SystemLink* link = linkFor(system);
    return link != nullptr && link->billboard(*system, layer, path, time);
}

void EffectsServices::removeBillboardEx(UxAdvSystem* system, int layer, pf::DWORD time) {
    if (SystemLink* link = linkFor(system)) link->removeBillboardEx(*system, layer, time);
}
