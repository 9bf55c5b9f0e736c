// The social posting screen's commands (the action 80 of its buttons):
// composing, the timelines and filters, the settings, the account change,
// and what a block's buttons open or play.
#include <algorithm>
#include <memory>
#include <string>

#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostLinks.h"
#include "web/PostMenu.h"
#include "web/PostScreen.h"
#include "widgets/UxMessageDialog.h"

namespace {

using Item = PelorinSystem::PostBlockItem;

// The commands.
constexpr int kPostCommandCompose = 1;
constexpr int kPostCommandFirstFilter = 2;
constexpr int kPostCommandHome = 9;
constexpr int kPostCommandMentions = 10;
constexpr int kPostCommandOwn = 11;
constexpr int kPostCommandRefresh = 20;
constexpr int kPostCommandSettings = 21;
constexpr int kPostCommandAccount = 22;
constexpr int kPostCommandClientUrl = 30;
constexpr int kPostCommandLink = 31;
constexpr int kPostCommandMenu = 32;
constexpr int kPostCommandAnswer = 33;
constexpr int kPostCommandPlay = 34;
constexpr int kPostCommandScene = 35;
constexpr int kPostCommandStore = 36;
constexpr int kPostCommandBuyNow = 37;
// The mode word of a refresh, and a button's request never asks first.
constexpr int kPostCommandRefreshMode = 255;
constexpr pf::ULONG kPostCommandNoQuestion = 0x80000000;
// The filter dialog first (p2 1).
constexpr int kPostCommandEditFilter = 1;
// A post's content played at this volume pair; music cross-fades this long.
constexpr int kPostCommandVolume = 144;
constexpr int kPostCommandMusicFade = 1000;
// The scene of a post: a scenario of the game's "kbq\" folder.
constexpr char kPostCommandKbqFolder[] = "kbq\\";
constexpr char kPostCommandKbqExtension[] = ".kbq";

std::string postCommandText(const char* utf8) { return pf::fromUtf8(pf::CP_ACP, utf8).value_or(""); }

bool postCommandSame(const FCString& a, const FCString& b) {
    return a.getLength() == b.getLength() && std::string(a.getText()) == std::string(b.getText());
}

// A scenario name that another player wrote: a plain file name, nothing
// that reaches another folder or drive.
bool postCommandPlainName(const FCString& name) {
    if (name.isEmpty()) return false;
    const std::string text(name.getText());
    if (text.find("..") != std::string::npos) return false;
    const pf::UINT codePage = FCString::getCodePage();
    for (const char* at = name.getText(); *at != '\0'; at = pf::CharNextExA(codePage, at)) {
        if (*at == '\\' || *at == '/' || *at == ':') return false;
    }
    return true;
}

// The account change's report: the old name (or none) and the new one.
void postCommandAccountText(const FCString& previous, const FCString& now, FCString& out) {
    out = postCommandText("認証ユーザーを変更しました").c_str();
    out.append(postCommandText("。\n【0x808080】").c_str());
    out.append(previous.isEmpty() ? postCommandText("認証なし").c_str() : previous.getText());
    out.append(postCommandText("【-1】 -> 【0xDD0000】").c_str());
    out.append(now.getText());
    out.append(postCommandText("【-1】\n").c_str());
    out.append(postCommandText("\nパスワードに間違いがある場合、次回認証時に報告されます。").c_str());
}

// The account the player chose, handed to the system's login in place of
// the dialog it already answered.
struct PostChosenAccount {
    FCString userName;
    FCString password;
};
thread_local PostChosenAccount* postChosenAccount = nullptr;
bool postChosenLogin(PelorinSystem& /*system*/, FCString& userName, FCString& password) {
    if (postChosenAccount == nullptr) return false;
    userName = postChosenAccount->userName;
    password = postChosenAccount->password;
    return true;
}

}  // namespace

void PostScreen::command(int code, int p1, int p2, FCString& group) {
    if (code >= kPostCommandClientUrl && code <= kPostCommandScene) {
        const PelorinSystem::PostBlock* block = system_.getPrintPost(p1);
        if (block == nullptr || block->item == nullptr) return;
    }
    switch (code) {
        case kPostCommandCompose:
            if (system_.post(nullptr) == 0) scheduleRefresh();
            return;
        case kPostCommandRefresh: request(kPostCommandRefreshMode, code, p1, group); return;
        case kPostCommandSettings: system_.socialConfig(); return;
        case kPostCommandAccount: changeAccount(); return;
        case kPostCommandClientUrl: openAddress(system_.getPrintPost(p1)->item->clientUrl); return;
        case kPostCommandLink: PostLinks::openPostUrl(system_, system_.getPrintPost(p1)->item); return;
        case kPostCommandMenu:
            if ((PostMenu::socialPostMenu(system_, PostMenu::kMenu, p1, blockLid_, printLid_, first_, second_,
                                          group_) &
                 PostMenu::kDeleted) != 0) {
                scheduleRefresh();
            }
            return;
        case kPostCommandAnswer:
            PostMenu::socialPostMenu(system_, PostMenu::kAnswer, p1, blockLid_, printLid_, first_, second_, group_);
            return;
        case kPostCommandPlay: playContent(p1); return;
        case kPostCommandScene: playScene(p1); return;
        case kPostCommandStore: openAddress(state_.storeUrl); return;
        case kPostCommandBuyNow: openAddress(state_.buyNowUrl); return;
        default: break;
    }
    if (code < kPostCommandFirstFilter || code > kPostCommandOwn) return;
    if (p2 == kPostCommandEditFilter) {
        filterRequest(code, p1, group);
        return;
    }
    if (p2 != 0) return;
    int mode = PelorinSocialState::kModeSearch;
    if (code == kPostCommandHome) mode = PelorinSocialState::kModeHome;
    if (code == kPostCommandMentions) mode = PelorinSocialState::kModeMentions;
    if (code == kPostCommandOwn) mode = PelorinSocialState::kModeOwn;
    request(mode, code, p1, group);
}

void PostScreen::request(int mode, int subMode, int item, FCString& group) {
    system_.postGetTLRequest(mode, kPostCommandNoQuestion, blockLid_, printLid_, subMode, item, group, first_, second_);
}

void PostScreen::filterRequest(int index, int item, FCString& group) {
    if (!system_.postSetFilter(index)) return;
    if (!system_.checkPostMode(PelorinSocialState::kModeSearch, index)) return;
    request(kPostCommandRefreshMode, index, item, group);
}

void PostScreen::playContent(int block) {
    const Item& item = *system_.getPrintPost(block)->item;
    switch (item.getKind()) {
        case Item::kKindScene:
            if (item.messageId >= 0) {
                system_.playVoice(item.messageId, nullptr, kPostCommandVolume, kPostCommandVolume, -1, true, false,
                                  nullptr);
            }
            return;
        case Item::kKindCg: system_.socialViewCg(block, cgLayer_, item.contentId); return;
        case Item::kKindMusic:
            if (item.contentId < 0) return;
            system_.playMusic(item.contentId, system_.playingMusic() >= 0 ? kPostCommandMusicFade : 0,
                              kPostCommandVolume, kPostCommandVolume, true, false, 0, 0, 0);
            return;
        default: return;
    }
}

void PostScreen::playScene(int block) {
    const Item& item = *system_.getPrintPost(block)->item;
    // Another player's tag names the scene: only a scenario that this game
    // has, and only a position within it.
    if (!postCommandPlainName(item.scenarioName)) return;
    FCString path(kPostCommandKbqFolder);
    path.append(item.scenarioName.getText());
    path.append(kPostCommandKbqExtension);
    std::unique_ptr<CMD_DATA[]> records;
    int count = 0;
    int includes = 0;
    int version = 0;
    if (!system_.readScenarioRecords(path.getText(), 0, false, records, count, includes, version) || count <= 0) {
        return;
    }
    records.reset();
    const int position = std::clamp(item.position, 0, count - 1);
    // The scene change ends the screen.
    if (system_.testplay(item.scenarioName.getText(), position)) closing_ = true;
}

void PostScreen::openAddress(const FCString& address) {
    if (address.isEmpty()) return;
    // A post's addresses are anybody's text: openURL takes web addresses
    // only, after its question.
    system_.openURL(address.getText());
}

void PostScreen::changeAccount() {
    const FCString previous(system_.getSocialUserName().getText());
    PostChosenAccount chosen;
    // Cancelled, the account in use stays as it was.
    if (!SystemServices::runSocialLoginDialog(system_, chosen.userName, chosen.password)) return;
    {
        postChosenAccount = &chosen;
        const SystemServices::SocialLoginDialog dialog = SystemServices::installSocialLoginDialog(&postChosenLogin);
        FCString password;
        system_.prepareSocialUser(true, password);
        password.clear();
        SystemServices::installSocialLoginDialog(dialog);
        postChosenAccount = nullptr;
    }
    chosen.password.clear();
    const FCString& now = system_.getSocialUserName();
    if (!postCommandSame(now, previous)) {
        state_.switchUser(system_, previous.getText(), now.getText());
        system_.setGetForceTL(true);
    }
    FCString text;
    postCommandAccountText(previous, now, text);
    FCLayerViewport* viewport = system_.view() != nullptr ? system_.view()->getViewport() : nullptr;
    UxMessageDialog::messageBox(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, text.getText(),
                                postCommandText("認証ユーザーの変更").c_str(), true);
}
