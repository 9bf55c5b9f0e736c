/*
 * Keeps one replaceable function pointer per service and routes each call through it, so the code
 * here needs no link to whoever supplies the service. An install call swaps a pointer; the
 * matching make, read or post call loads it, tests it and calls it, or gives a fallback. The slots
 * are independent of each other, and nothing made through them is kept here: ownership goes to the
 * caller.
 */
#include "adv/AdvServices.h"

#include <atomic>

#include "viewport/FCLayerSelectItem.h"

namespace {

// Constant-initialized to null, so an installer running in another file's static constructor finds
// the slots ready, whatever the initialization order.
std::atomic<AdvServices::PrintManagerMaker> printManagerMakerHook{nullptr};
std::atomic<AdvServices::CharacterManagerMaker> characterManagerMakerHook{nullptr};
std::atomic<AdvServices::UserSettingsKeyReader> userSettingsKeyHook{nullptr};
std::atomic<AdvServices::MessageBox> messageBoxHook{nullptr};
std::atomic<AdvServices::FormPoster> formPosterHook{nullptr};
std::atomic<AdvServices::DownloadManagerMaker> downloadManagerMakerHook{nullptr};
std::atomic<AdvServices::TextItemMaker> textItemMakerHook{nullptr};

}  // namespace

AdvServices::PrintManagerMaker AdvServices::installPrintManagerMaker(PrintManagerMaker maker) {
    // One atomic swap: installing A over null returns null, then B returns A, and passing A back
    // restores it.
    return printManagerMakerHook.exchange(maker);
}

AdvServices::CharacterManagerMaker AdvServices::installCharacterManagerMaker(CharacterManagerMaker maker) {
    return characterManagerMakerHook.exchange(maker);
}

std::unique_ptr<AdvServices::PrintManager> AdvServices::makePrintManager(UxAdvSystem& system) {
    // Loaded once, so the test and the call use the same pointer even if another thread swaps the
    // slot in between; the old maker may then still run after its replacement.
    const PrintManagerMaker maker = printManagerMakerHook.load();
    return maker != nullptr ? maker(system) : nullptr;
}

std::unique_ptr<AdvServices::CharacterManager> AdvServices::makeCharacterManager(UxAdvSystem& system) {
    const CharacterManagerMaker maker = characterManagerMakerHook.load();
    return maker != nullptr ? maker(system) : nullptr;
}

AdvServices::UserSettingsKeyReader AdvServices::installUserSettingsKeyReader(UserSettingsKeyReader reader) {
    return userSettingsKeyHook.exchange(reader);
}

pf::ULONG AdvServices::userSettingsKey() {
    const UserSettingsKeyReader reader = userSettingsKeyHook.load();
    // Only a missing reader selects the default; a reader that returns 0 yields 0.
    return reader != nullptr ? reader() : kDefaultUserSettingsKey;
}

AdvServices::MessageBox AdvServices::installMessageBox(MessageBox box) { return messageBoxHook.exchange(box); }

void AdvServices::messageBox(pf::HWND owner, const char* text, const char* caption, bool decorate) {
    const MessageBox box = messageBoxHook.load();
    if (box != nullptr) box(owner, text, caption, decorate);
}

AdvServices::FormPoster AdvServices::installFormPoster(FormPoster poster) { return formPosterHook.exchange(poster); }

bool AdvServices::postForm(const FormPost& post, std::string& reply) {
    const FormPoster poster = formPosterHook.load();
    // Without a poster the && stops early and reply keeps its earlier contents.
    return poster != nullptr && poster(post, reply);
}

AdvServices::DownloadManagerMaker AdvServices::installDownloadManagerMaker(DownloadManagerMaker maker) {
    return downloadManagerMakerHook.exchange(maker);
}

std::unique_ptr<AdvServices::DownloadManager> AdvServices::makeDownloadManager(UxAdvSystem& system) {
    const DownloadManagerMaker maker = downloadManagerMakerHook.load();
    return maker != nullptr ? maker(system) : nullptr;
}

AdvServices::TextItemMaker AdvServices::installTextItemMaker(TextItemMaker maker) {
    return textItemMakerHook.exchange(maker);
}

// The returned unique_ptr may delete the item, which needs the complete type and hence its header
// here.
std::unique_ptr<FCLayerSelectItem> AdvServices::makeTextItem(const TextItemLook& look) {
    const TextItemMaker maker = textItemMakerHook.load();
    return maker != nullptr ? maker(look) : nullptr;
}
